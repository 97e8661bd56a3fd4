/*
 * Pins down, by tables of cases, how a full Windows path is split into its parts and which entry
 * paths are refused. The first test splits each path and checks the joined form against the same
 * expected parts, so the two functions cannot drift apart. The others put relative entries through
 * FaultOf, first for whether they are refused at all, then for which fault is reported when an
 * entry has several.
 */
#include "platform/WindowsPath.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(SplitWindowsPath, ResolvesAsWindowsDoes)
{
    using Parts = std::vector<std::string>;
    // Trailing dots and blanks go only from a last name with no separator after it: "a.str. . "
    // becomes "a.str", but in "C:\Talvo \a.str.\" both names keep theirs. A ".." at the drive
    // stays there, so "C:\..\..\x" gives "C:" and "x".
    const std::vector<std::pair<std::string, Parts>> cases = {
        {"C:\\Talvo\\a.str", {"C:", "Talvo", "a.str"}},
        {"C:/Talvo//Strecken\\.\\a.str", {"C:", "Talvo", "Strecken", "a.str"}},
        {"D:\\\\talvo.exe", {"D:", "talvo.exe"}},
        {"C:\\Talvo\\..\\Windows", {"C:", "Windows"}},
        {"C:\\..\\..\\x", {"C:", "x"}},
        {"C:\\Talvo\\", {"C:", "Talvo"}},
        {"C:\\Talvo\\a.str. . ", {"C:", "Talvo", "a.str"}},
        {"C:\\Talvo \\a.str.\\", {"C:", "Talvo ", "a.str."}},
        {"C:\\Talvo\\...", {"C:", "Talvo"}},
        {"C:\\Talvo\\x\\..", {"C:", "Talvo"}},
        {"", {}},
    };
    for (const auto& [path, parts] : cases) {
        EXPECT_EQ(SplitWindowsPath(path), parts) << path;
        // The joined form ends every part in a backslash, the last too: "C:\Talvo\x\.." gives
        // "C:\Talvo\", and an empty path stays empty.
        std::string joined;
        for (const std::string& part : parts) {
            joined += part + "\\";
        }
        EXPECT_EQ(JoinedWindowsPath(path), joined) << path;
    }
}

TEST(FaultOf, RefusesPathsThatEscapeOrNameADevice)
{
    // A ".." component is refused even where the path would stay inside, as in "a/../b", while
    // names that merely contain dots pass, such as "..a.str" or "a..".
    const std::vector<std::pair<std::string, bool>> cases = {
        {"a.str", false},
        {"Strecken\\Nord\\a.str", false},
        {"Strecken/Nord/a.str", false},
        {"..a.str", false},
        {"a..\\b", false},
        {"...\\b", false},
        {"", false},
        {"..", true},
        {"..\\talvo.ini", true},
        {"a\\..\\..\\b", true},
        {"a/../b", true},
        {"a\\..", true},
        {"\\Windows\\x.dll", true},
        {"/etc", true},
        {"C:\\x", true},
        {"C:x", true},
        {"a.txt:stream", true},
        // Device names, in every component, with any extension and letter case.
        {"CON", true},
        {"nul", true},
        {"Aux.txt", true},
        {"PRN", true},
        {"COM1", true},
        {"lpt9.dat", true},
        {"con.txt", true},
        {"con .txt", true},
        {"NUL. ", true},
        {"Strecken\\CON\\a.str", true},
        {"conin$", true},
        {"CONOUT$.log", true},
        {"COM¹", true},
        {"lpt³.txt", true},
        {"COM0", false},
        {"LPT10", false},
        {"CONSOLE.txt", false},
        {"a.con", false},
        {"Strecken\\Nordcon\\a.str", false},
        // Bytes that no Windows name holds.
        {std::string("keep.dat\0.old", 12), true},
        {"a\tb.str", true},
        {"\x1F", true},
        {"a<b", true},
        {"a>b", true},
        {"a\"b", true},
        {"a|b", true},
        {"*.dat", true},
        {"a?.dat", true},
        {"\x7F\xA0\xFF.str", false},
    };
    for (const auto& [entry, refused] : cases) {
        EXPECT_EQ(FaultOf(entry) != EntryFault::None, refused) << '"' << entry << '"';
    }
}

TEST(FaultOf, NamesTheFirstFault)
{
    // Each entry here but the empty one shows the order of the checks: a forbidden byte wins over
    // leaving the folder, and that wins over a device name.
    EXPECT_EQ(FaultOf("..\\a\tb"), EntryFault::ForbiddenByte);
    EXPECT_EQ(FaultOf("..\\CON"), EntryFault::LeavesFolder);
    EXPECT_EQ(FaultOf("Strecken\\aux.str"), EntryFault::Device);
    EXPECT_EQ(FaultOf(""), EntryFault::None);
}

}  // namespace
}  // namespace talvo
