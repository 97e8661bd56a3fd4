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
    Bounds bounds;  // at the designed size
    Anchors anchors;
};

// The designed places, in the client area of the window at its designed outer size. 457 x 20 is
// the heading's size in the designer's font; the window sizes it to its text in the font at hand.
const Design kDesigns[] = {
    {kBitBtn1, {563, 281, 75, 25}, {false, false, true, true}},
    {kBitBtn2, {563, 313, 75, 25}, {false, false, true, true}},
    {kMemo1, {8, 32, 546, 282}, {true, true, true, true}},
    {kProgressBar1, {8, 321, 543, 16}, {true, false, true, true}},
    {kBitBtn3, {561, 33, 75, 25}, {false, false, true, true}},
    {kLabel1, {8, 8, 457, 20}, {true, true, false, false}},
};

const Design& DesignOf(FormControlId id)
{
    return *std::find_if(std::begin(kDesigns), std::end(kDesigns), [id](const Design& d) { return d.id == id; });
}

}  // namespace

Bounds DesignedBounds(FormControlId id)
{
    return DesignOf(id).bounds;
}

// An edge anchored on both sides stretches, one anchored on the far side only moves.
Bounds ArrangedBounds(FormControlId id, int dx, int dy)
{
    const Design& design = DesignOf(id);
    Bounds b = design.bounds;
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
