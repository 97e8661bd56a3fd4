// Files in use on the real system: a file that another program holds so that it can be neither
// replaced nor deleted is found, and found no longer once released; the check itself changes
// nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformErrors.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/win32/support/Files.h"
#include "tests/win32/support/HelperProcess.h"
#include "tests/win32/support/TempFolder.h"
#include "tests/win32/support/WindowsRefusals.h"

namespace talvo {
namespace {

using testing::AddAttributes;
using testing::AttributesOf;
using testing::FileNames;
using testing::HelperProcess;
using testing::ReadTextFile;
using testing::TempFolder;
using testing::WriteTextFile;

class Win32FilesInUse : public ::testing::Test {
protected:
    Win32FilesInUse() { WriteTextFile(path, "MZ"); }

    Win32OsServices os;
    TempFolder folder;
    const std::string path = folder / "talvo.exe";
};

TEST_F(Win32FilesInUse, AFileHeldByAnotherProgramIsInUseUntilReleased)
{
    {
        HelperProcess running("lock", path);
        EXPECT_TRUE(os.fileInUse(path));
        // What the run would do with it fails as the check foretold.
        EXPECT_EQ(os.deleteFile(path).error, kErrorSharingViolation);
        WriteTextFile(folder / "neu.exe", "MZ neu");
        EXPECT_EQ(os.copyFile(folder / "neu.exe", path).error, kErrorSharingViolation);
        // The copy's temporary file, written before its move onto the held file failed, is gone.
        EXPECT_EQ(FileNames(folder.path()), (std::vector<std::string>{"neu.exe", "talvo.exe"}));
        // Wine's Restart Manager names no program; Windows names the helper. Either way a name
        // is never empty, and asking does not fail.
        for (const std::string& program : os.programsUsing({path})) {
            EXPECT_FALSE(program.empty());
        }
    }
    EXPECT_FALSE(os.fileInUse(path));
    EXPECT_TRUE(os.programsUsing({path}).empty());
    EXPECT_EQ(ReadTextFile(path), "MZ");
    EXPECT_TRUE(os.deleteFile(path).ok());
}

// Only a holder that refuses writing or deleting makes a file in use.
TEST_F(Win32FilesInUse, DependsOnWhatTheHolderShares)
{
    struct Case {
        const char* holder;
        DWORD sharing;
        bool inUse;
    };
    const Case cases[] = {
        {"shares everything", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
        {"shares reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {"shares reading", FILE_SHARE_READ, true},
        {"shares nothing", 0, true},
    };
    for (const Case& c : cases) {
        const HANDLE opened = CreateFileW(WideName(path).c_str(), GENERIC_READ, c.sharing, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(opened, INVALID_HANDLE_VALUE) << c.holder;
        const UniqueKernelHandle holder(opened);
        EXPECT_EQ(os.fileInUse(path), c.inUse) << c.holder;
    }
}

// Windows refuses to open a read-only file for writing whoever holds it; that refusal says nothing
// of other programs, and a read-only file that another program holds is still found. The file
// keeps its attributes.
TEST_F(Win32FilesInUse, UnderWindowsRefusalsAHeldReadOnlyFileIsInUse)
{
    Win32OsServices windows(testing::WindowsRefusals());
    AddAttributes(path, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    const DWORD before = AttributesOf(path);
    {
        const HANDLE opened = CreateFileW(WideName(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(opened, INVALID_HANDLE_VALUE);
        const UniqueKernelHandle holder(opened);
        EXPECT_TRUE(windows.fileInUse(path));
        EXPECT_EQ(AttributesOf(path), before);
    }
    EXPECT_FALSE(windows.fileInUse(path));
    EXPECT_EQ(AttributesOf(path), before);
}

TEST_F(Win32FilesInUse, WhatIsNoFileIsNotInUse)
{
    CreateDirectoryW(WideName(folder / "Strecken").c_str(), nullptr);
    for (const std::string& other :
         {folder / "fehlt.dat", folder / "fehlt\\a.dat", folder / "Strecken", folder / std::string(300, 'a')}) {
        EXPECT_FALSE(os.fileInUse(other)) << other;
    }
}

// The check opens the file for writing; it must not leave a trace of that.
TEST_F(Win32FilesInUse, CheckLeavesContentAndTimesAsTheyWere)
{
    FILETIME old{};
    SYSTEMTIME noon{2005, 6, 0, 1, 12, 0, 0, 0};
    ASSERT_NE(SystemTimeToFileTime(&noon, &old), FALSE);
    {
        const UniqueKernelHandle file(CreateFileW(WideName(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(SetFileTime(file.get(), &old, &old, &old), FALSE);
    }
    EXPECT_FALSE(os.fileInUse(path));

    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_NE(GetFileAttributesExW(WideName(path).c_str(), GetFileExInfoStandard, &after), FALSE);
    EXPECT_EQ(CompareFileTime(&after.ftLastWriteTime, &old), 0) << "last write";
    EXPECT_EQ(CompareFileTime(&after.ftLastAccessTime, &old), 0) << "last access";
    EXPECT_EQ(ReadTextFile(path), "MZ");
}

}  // namespace
}  // namespace talvo
