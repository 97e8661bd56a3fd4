#include "handlers/FormLayout.h"

#include <algorithm>
#include <iterator>

namespace talvo {

namespace {

// Which edges of the client area a control keeps its distance to when the window is resized.
struct Anchors {
    bool left;
    bool top;
    bool right;
    bool bottom;
};

struct Design {
    FormControlId id;
    Bounds bounds;  // at the designed client size, at 96 DPI
    Anchors anchors;
};

// The client area of the designed 652 x 375 window in the frame the form was drawn in (a 4 pixel
// sizing border and a caption of 19): the buttons keep 6 to 10 pixels to its edges. A window
// with a wider frame (Windows 10's) grows by the difference rather than cutting the buttons off.
constexpr ClientSize kDesignedClient{644, 348};

// The designed places. 457 x 20 is the heading's size in the designer's font.
const Design kDesigns[] = {
    {kBitBtn1, {563, 281, 75, 25}, {false, false, true, true}},
    {kBitBtn2, {563, 313, 75, 25}, {false, false, true, true}},
    {kMemo1, {8, 32, 546, 282}, {true, true, true, true}},
    {kProgressBar1, {8, 321, 543, 16}, {true, false, true, true}},
    {kBitBtn3, {561, 33, 75, 25}, {false, false, true, true}},
    {kLabel1, {8, 8, 457, 20}, {true, true, false, false}},
};

constexpr int kFormFontHeight = -11;
constexpr int kHeadingFontHeight = -16;

const Design& DesignOf(FormControlId id)
{
    return *std::find_if(std::begin(kDesigns), std::end(kDesigns), [id](const Design& d) { return d.id == id; });
}

}  // namespace

int ScaledForDpi(int figure, int dpi)
{
    const long long product = static_cast<long long>(figure) * dpi;
    const long long half = kDesignDpi / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / kDesignDpi);
}

ClientSize DesignedClientSize(int dpi)
{
    return ClientSize{ScaledForDpi(kDesignedClient.width, dpi), ScaledForDpi(kDesignedClient.height, dpi)};
}

int FormFontHeight(int dpi)
{
    return ScaledForDpi(kFormFontHeight, dpi);
}

int HeadingFontHeight(int dpi)
{
    return ScaledForDpi(kHeadingFontHeight, dpi);
}

// Each figure is scaled on its own, so that every control has its scaled designed size; an edge
// anchored on both sides then stretches with the window, one anchored on the far side only moves.
Bounds ArrangedBounds(FormControlId id, ClientSize client, int dpi)
{
    const Design& design = DesignOf(id);
    Bounds b{ScaledForDpi(design.bounds.left, dpi), ScaledForDpi(design.bounds.top, dpi),
             ScaledForDpi(design.bounds.width, dpi), ScaledForDpi(design.bounds.height, dpi)};
    const ClientSize designed = DesignedClientSize(dpi);
    const int dx = client.width - designed.width;
    const int dy = client.height - designed.height;
    if (design.anchors.right) {
        if (design.anchors.left) {
            b.width = std::max(0, b.width + dx);
        } else {
            b.left += dx;
        }
    }
    if (design.anchors.bottom) {
        if (design.anchors.top) {
            b.height = std::max(0, b.height + dy);
        } else {
            b.top += dy;
        }
    }
    return b;
}

}  // namespace talvo
