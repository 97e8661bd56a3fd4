/*
 * Checks which burning risks BurnRisksOf reports for a path on the CD, given as its parts and
 * whether it is a folder. The rows stand in pairs on both sides of a limit, for name length,
 * folder depth and path length. Further rows check that a risk already reported for a folder is
 * not repeated for what lies below it.
 */
#include "tools/talvocheck/BurnedNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvo::check {
namespace {

using Kind = BurnRisk::Kind;

std::vector<std::string> Path(std::initializer_list<std::string> parts)
{
    return parts;
}

// Each risk at the limits that genisoimage and xorriso were seen to keep: found where it begins,
// not again below it.
TEST(BurnedNames, RisksBeginAtTheLimits)
{
    const std::string name64(64, 'n');
    // Each part counts one unit more for its separator: two names of 59 make 60 + 60 = 120, the
    // longest path accepted, and one more character makes 121.
    const std::string folder59(59, 'f');
    // U+1F682 (a steam locomotive) is two UTF-16 units, as Joliet counts it.
    const std::string locomotive = "\xF0\x9F\x9A\x82";
    struct Case {
        const char* what;
        std::vector<std::string> parts;
        bool folder;
        // Compared as a whole, so the order counts too: LongName comes before Semicolon.
        std::vector<Kind> risks;
    };
    const Case cases[] = {
        {"a name of 64 units", Path({name64}), false, {}},
        {"a name of 65 units", Path({name64 + "x"}), false, {Kind::LongName}},
        {"a name of 63 units and a character of two",
         Path({std::string(63, 'n') + locomotive}),
         false,
         {Kind::LongName}},
        {"a folder on the 8th level", Path({"1", "2", "3", "4", "5", "6", "7"}), true, {}},
        {"a file in it", Path({"1", "2", "3", "4", "5", "6", "7", "f.dat"}), false, {}},
        {"a folder on the 9th level", Path({"1", "2", "3", "4", "5", "6", "7", "8"}), true, {Kind::TooDeep}},
        {"a folder below it", Path({"1", "2", "3", "4", "5", "6", "7", "8", "9"}), true, {}},
        {"a path of 120 units", Path({folder59, folder59}), true, {}},
        {"a path of 121 units", Path({folder59, folder59 + "x"}), true, {Kind::LongPath}},
        {"a name below a path too long", Path({folder59, folder59 + "x", "a"}), false, {}},
        {"a \";\"", Path({"lok;1.tad"}), false, {Kind::Semicolon}},
        {"two at once", Path({"a", name64 + ";"}), false, {Kind::LongName, Kind::Semicolon}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BurnRisksOf(c.parts, c.folder), c.risks) << c.what;
    }
}

}  // namespace
}  // namespace talvo::check
