/*
 * Tests ArrangedBounds, which gives a control's bounds from its id and the change in the form's
 * width and height against the design. One loop compares the table's rows as text. Buttons move,
 * the log grows both ways, the progress bar moves down and widens, and the label stays put.
 */
#include "handlers/FormLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace talvo {
namespace {

struct LayoutRow {
    int dx;
    int dy;
    FormControlId id;
    Bounds expected;
};

// Text form, left top width height, so that a mismatch prints readable numbers.
std::string Describe(const Bounds& b)
{
    return std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.width) + " " +
           std::to_string(b.height);
}

// Every control at the designed size, grown by 200 x 100, shrunk by 100 x 50, and shrunk beyond
// the log's and the progress bar's size, which then stop at nothing.
const LayoutRow kRows[] = {
    {0, 0, kBitBtn1, {563, 281, 75, 25}},        {0, 0, kBitBtn2, {563, 313, 75, 25}},
    {0, 0, kMemo1, {8, 32, 546, 282}},           {0, 0, kProgressBar1, {8, 321, 543, 16}},
    {0, 0, kBitBtn3, {561, 33, 75, 25}},         {0, 0, kLabel1, {8, 8, 457, 20}},

    {200, 100, kBitBtn1, {763, 381, 75, 25}},    {200, 100, kBitBtn2, {763, 413, 75, 25}},
    {200, 100, kMemo1, {8, 32, 746, 382}},       {200, 100, kProgressBar1, {8, 421, 743, 16}},
    {200, 100, kBitBtn3, {761, 133, 75, 25}},    {200, 100, kLabel1, {8, 8, 457, 20}},

    {-100, -50, kBitBtn1, {463, 231, 75, 25}},   {-100, -50, kBitBtn2, {463, 263, 75, 25}},
    {-100, -50, kMemo1, {8, 32, 446, 232}},      {-100, -50, kProgressBar1, {8, 271, 443, 16}},
    {-100, -50, kBitBtn3, {461, -17, 75, 25}},   {-100, -50, kLabel1, {8, 8, 457, 20}},

    {-600, -300, kBitBtn1, {-37, -19, 75, 25}},  {-600, -300, kMemo1, {8, 32, 0, 0}},
    {-600, -300, kProgressBar1, {8, 21, 0, 16}}, {-600, -300, kBitBtn3, {-39, -267, 75, 25}},
};

// Sizes stop at 0 but positions may go negative: at dx -600 the log's width 546 becomes 0, while
// kBitBtn1 moves from left 563 to -37.
TEST(FormLayout, ControlsFollowTheirAnchors)
{
    for (const LayoutRow& row : kRows) {
        EXPECT_EQ(Describe(ArrangedBounds(row.id, row.dx, row.dy)), Describe(row.expected))
            << "control " << row.id << " at " << row.dx << " x " << row.dy;
    }
}

}  // namespace
}  // namespace talvo
