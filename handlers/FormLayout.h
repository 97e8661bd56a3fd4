#pragma once

namespace talvo {

// A control's place in the client area.
struct Bounds {
    int left;
    int top;
    int width;
    int height;
};

struct ClientSize {
    int width;
    int height;
};

// The main window's controls, by their window ids.
enum FormControlId : int {
    kBitBtn1 = 101,
    kBitBtn2 = 102,
    kMemo1 = 103,
    kProgressBar1 = 104,
    kBitBtn3 = 105,
    kLabel1 = 106,
};

// The DPI the window is designed at (100 % display scaling); at any other DPI each of its figures
// is scaled by DPI / 96.
constexpr int kDesignDpi = 96;

// A figure of the design at `dpi`: times DPI / 96, rounded to the nearest pixel with halves away
// from zero, as Windows' MulDiv rounds.
int ScaledForDpi(int figure, int dpi);

// The client area the window is designed for at `dpi`, which is also its smallest.
ClientSize DesignedClientSize(int dpi);

// The heights of the form's font and of the heading's font at `dpi`, as character heights
// (negative, the way the design gives them).
int FormFontHeight(int dpi);
int HeadingFontHeight(int dpi);

// Where a control goes in a client area of `client` at `dpi`. At the designed client size every
// control takes its designed place scaled. Away from it the log grows with the window, the
// progress bar widens and stays at the bottom, the buttons keep their distance to the right and
// bottom edges; the heading keeps its place (the window sizes it to its text in the font at hand).
Bounds ArrangedBounds(FormControlId id, ClientSize client, int dpi);

// The controls that move or grow with the window, in the order of the form description.
constexpr FormControlId kArrangedControls[] = {kBitBtn1, kBitBtn2, kMemo1, kProgressBar1, kBitBtn3};

}  // namespace talvo
