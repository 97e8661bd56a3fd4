#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/Win32OsServices.h"
#include "tests/win32/support/Files.h"
#include "tests/win32/support/HelperProcess.h"
#include "tests/win32/support/TempFolder.h"

namespace talvo {
namespace {

using testing::HelperProcess;
using testing::HelperProgram;
using testing::TempFolder;

std::string Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// The run waits for the updater's and the manager's windows by title; those belong to other
// programs and may be hidden.
TEST(Win32Windows, LookupFindsAHiddenWindowOfAnotherProcessByItsWholeTitle)
{
    Win32OsServices os;
    const std::string title = "Talvo-Verwaltung " + std::to_string(GetCurrentProcessId());
    EXPECT_FALSE(os.windowExists(title));
    {
        HelperProcess helper("window", title);
        EXPECT_TRUE(os.windowExists(title));
        EXPECT_TRUE(os.windowExists(Upper(title))) << "letter case is ignored";
        EXPECT_FALSE(os.windowExists(title.substr(0, title.size() - 1))) << "the whole title must match";
        EXPECT_FALSE(os.windowExists(title + " "));
        helper.stop();
        EXPECT_FALSE(os.windowExists(title)) << "gone with its process";
    }
}

TEST(Win32Launch, MissingProgramGivesAnErrorNumber)
{
    Win32OsServices os;
    TempFolder folder;
    const std::int32_t result = os.launch(folder / "TalvoUpdate.exe", folder / "paket.upd", folder.path());
    EXPECT_GE(result, 0);
    EXPECT_LE(result, 32);
}

// The updater and the manager get their parameter text unquoted and the installation folder as
// their working folder; the launch does not wait for them.
TEST(Win32Launch, StartsTheProgramInTheWorkingFolderWithItsParameters)
{
    Win32OsServices os;
    TempFolder folder;
    const std::string report = folder / "bericht.txt";
    const std::int32_t result = os.launch(HelperProgram(), "echo " + report + " paket.upd /s", folder.path());
    EXPECT_GT(result, 32);

    for (int waited = 0; waited < 10000 && GetFileAttributesA(report.c_str()) == INVALID_FILE_ATTRIBUTES;
         waited += 20) {
        Sleep(20);
    }
    EXPECT_EQ(testing::ReadTextFile(report), folder.path() + "\n" + "paket.upd\n/s\n");
}

TEST(Win32Sleep, BlocksForTheGivenTime)
{
    Win32OsServices os;
    // The performance counter, not the tick count: under load Wine updates the tick count late.
    LARGE_INTEGER frequency;
    LARGE_INTEGER before;
    LARGE_INTEGER after;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    os.sleep(200);
    QueryPerformanceCounter(&after);
    EXPECT_GE((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart, 195);
}

}  // namespace
}  // namespace talvo
