#include "handlers/FormLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace talvo {
namespace {

// Text form, left top width height, so that a mismatch prints readable numbers.
std::string Describe(const Bounds& b)
{
    return std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.width) + " " +
           std::to_string(b.height);
}

// 100 %, 125 %, 150 %, 175 % and 200 % display scaling.
constexpr int kDpis[] = {96, 120, 144, 168, 192};

struct DesignedControl {
    FormControlId id;
    Bounds at96;
};

// The places the form was designed with, at 96 DPI.
const DesignedControl kDesigned[] = {
    {kBitBtn1, {563, 281, 75, 25}},     {kBitBtn2, {563, 313, 75, 25}}, {kMemo1, {8, 32, 546, 282}},
    {kProgressBar1, {8, 321, 543, 16}}, {kBitBtn3, {561, 33, 75, 25}},  {kLabel1, {8, 8, 457, 20}},
};

ClientSize Grown(ClientSize size, int dx, int dy)
{
    return ClientSize{size.width + dx, size.height + dy};
}

struct LayoutRow {
    int dx;
    int dy;
    FormControlId id;
    Bounds expected;
};

// At 96 DPI: every control at the designed size, grown by 200 x 100, shrunk by 100 x 50, and
// shrunk beyond the log's and the progress bar's size, which then stop at nothing.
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

TEST(FormLayout, ControlsFollowTheirAnchorsAtTheDesignDpi)
{
    const ClientSize designed = DesignedClientSize(kDesignDpi);
    for (const LayoutRow& row : kRows) {
        EXPECT_EQ(Describe(ArrangedBounds(row.id, Grown(designed, row.dx, row.dy), kDesignDpi)), Describe(row.expected))
            << "control " << row.id << " at " << row.dx << " x " << row.dy;
    }
}

// Each figure within half a pixel of its exact scaled value, so that no control is off by the
// sum of its roundings.
TEST(FormLayout, EveryFigureIsTheDesignedOneScaled)
{
    const auto expectScaled = [](int actual, int at96, int dpi, const char* what, FormControlId id) {
        EXPECT_LE(std::fabs(actual - at96 * dpi / 96.0), 0.5) << what << " of control " << id << " at " << dpi;
    };
    for (const int dpi : kDpis) {
        const ClientSize client = DesignedClientSize(dpi);
        expectScaled(client.width, 644, dpi, "client width", kLabel1);
        expectScaled(client.height, 348, dpi, "client height", kLabel1);
        for (const DesignedControl& control : kDesigned) {
            const Bounds b = ArrangedBounds(control.id, client, dpi);
            expectScaled(b.left, control.at96.left, dpi, "left", control.id);
            expectScaled(b.top, control.at96.top, dpi, "top", control.id);
            expectScaled(b.width, control.at96.width, dpi, "width", control.id);
            expectScaled(b.height, control.at96.height, dpi, "height", control.id);
        }
    }
}

// At the smallest size, and grown, nothing sticks out of the client area.
TEST(FormLayout, EveryControlLiesInsideTheClientArea)
{
    for (const int dpi : kDpis) {
        for (const ClientSize client : {DesignedClientSize(dpi), Grown(DesignedClientSize(dpi), 333, 77)}) {
            for (const DesignedControl& control : kDesigned) {
                const Bounds b = ArrangedBounds(control.id, client, dpi);
                EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.left + b.width <= client.width &&
                            b.top + b.height <= client.height)
                    << "control " << control.id << " at " << dpi << " DPI in " << client.width << " x " << client.height
                    << ": " << Describe(b);
            }
        }
    }
}

// Grown by an odd amount at each DPI, each control moves or grows by exactly that amount, so
// the distances to the anchored edges stay what they are at the smallest size.
TEST(FormLayout, AnchorsHoldAtEveryDpi)
{
    struct Moves {
        FormControlId id;
        bool moveRight, moveDown, growWide, growHigh;
    };
    const Moves kMoves[] = {
        {kBitBtn1, true, true, false, false}, {kBitBtn2, true, true, false, false},
        {kMemo1, false, false, true, true},   {kProgressBar1, false, true, true, false},
        {kBitBtn3, true, true, false, false}, {kLabel1, false, false, false, false},
    };
    const int dx = 251;
    const int dy = 97;
    for (const int dpi : kDpis) {
        const ClientSize smallest = DesignedClientSize(dpi);
        for (const Moves& m : kMoves) {
            const Bounds before = ArrangedBounds(m.id, smallest, dpi);
            const Bounds after = ArrangedBounds(m.id, Grown(smallest, dx, dy), dpi);
            const Bounds expected{before.left + (m.moveRight ? dx : 0), before.top + (m.moveDown ? dy : 0),
                                  before.width + (m.growWide ? dx : 0), before.height + (m.growHigh ? dy : 0)};
            EXPECT_EQ(Describe(after), Describe(expected)) << "control " << m.id << " at " << dpi << " DPI";
        }
    }
}

// The rounding of MulDiv, halves away from zero, as the fonts' negative heights need it.
TEST(FormLayout, SizesAndFontsAtEachDpi)
{
    struct Row {
        int dpi;
        int width, height, formFont, headingFont;
    };
    const Row kSizes[] = {
        {96, 644, 348, -11, -16},   {120, 805, 435, -14, -20},  {144, 966, 522, -17, -24},
        {168, 1127, 609, -19, -28}, {192, 1288, 696, -22, -32},
    };
    for (const Row& row : kSizes) {
        const ClientSize smallest = DesignedClientSize(row.dpi);
        EXPECT_EQ(smallest.width, row.width) << row.dpi;
        EXPECT_EQ(smallest.height, row.height) << row.dpi;
        EXPECT_EQ(FormFontHeight(row.dpi), row.formFont) << row.dpi;
        EXPECT_EQ(HeadingFontHeight(row.dpi), row.headingFont) << row.dpi;
    }
}

}  // namespace
}  // namespace talvo
