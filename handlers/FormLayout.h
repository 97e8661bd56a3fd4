#pragma once

namespace talvo {

// A control's place in the client area.
struct Bounds {
    int left;
    int top;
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

// The window's designed outer size.
constexpr int kFormDesignedWidth = 652;
constexpr int kFormDesignedHeight = 375;

// Where a control sits at the designed size.
Bounds DesignedBounds(FormControlId id);

// Where a control goes when the client area is `dx` wider and `dy` higher than at the designed
// size (smaller for negative values): the log grows with the window, the progress bar widens and
// stays at the bottom, the buttons keep their distance to the right and bottom edges. The heading
// keeps its designed place.
Bounds ArrangedBounds(FormControlId id, int dx, int dy);

// The controls that move or grow with the window, in the order of the form description.
constexpr FormControlId kArrangedControls[] = {kBitBtn1, kBitBtn2, kMemo1, kProgressBar1, kBitBtn3};

}  // namespace talvo
