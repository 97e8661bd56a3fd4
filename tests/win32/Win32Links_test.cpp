// Links in the installation folder, on real folders under Wine: no change goes through them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "platform/PlatformErrors.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/win32/support/Files.h"
#include "tests/win32/support/TempFolder.h"

namespace talvo {
namespace {

using testing::AddAttributes;
using testing::AttributesOf;
using testing::ReadTextFile;
using testing::TempFolder;
using testing::WriteTextFile;

// Wine reports no link as a reparse point; Windows reports its symbolic links, junctions and
// mount points so when they are opened as themselves. Here every file named "link.*" is one.
BOOL WINAPI ReparsePointsAsWindows(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information)
{
    if (GetFileInformationByHandle(file, information) == FALSE) {
        return FALSE;
    }
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetFinalPathNameByHandleW(file, path, MAX_PATH, VOLUME_NAME_DOS);
    const wchar_t* name = std::wcsrchr(path, L'\\');
    if (length != 0 && name != nullptr && std::wcsncmp(name, L"\\link.", 6) == 0) {
        information->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    return TRUE;
}

Win32FileCalls WithReparsePoints()
{
    Win32FileCalls calls;
    calls.fileInformation = ReparsePointsAsWindows;
    return calls;
}

class Win32Links : public ::testing::Test {
protected:
    TempFolder folder;
    Win32OsServices windows{WithReparsePoints()};
};

// Each change to a link is refused with its own number, and the link stays as it was.
TEST_F(Win32Links, EveryChangeToAReparsePointIsRefused)
{
    const std::string link = folder / "link.dat";
    WriteTextFile(link, "Verweis");
    AddAttributes(link, FILE_ATTRIBUTE_HIDDEN);

    EXPECT_EQ(windows.deleteFile(link).error, kErrorIsLink);
    EXPECT_EQ(windows.setProtection(link, FileProtection{}).error, kErrorIsLink);
    EXPECT_EQ(windows.appendToFile(link, "", "mehr\r\n").error, kErrorIsLink);
    EXPECT_EQ(windows.renameFile(link, folder / "anders.dat").error, kErrorIsLink);
    EXPECT_EQ(ReadTextFile(link), "Verweis");
    EXPECT_NE(AttributesOf(link) & FILE_ATTRIBUTE_HIDDEN, 0u);

    // The copy replaces the link with the new file, as it replaces any target.
    WriteTextFile(folder / "neu.dat", "neu");
    SetFileAttributesW(WideName(link).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(windows.copyFile(folder / "neu.dat", link).error, 0);
    EXPECT_EQ(ReadTextFile(link), "neu");
}

// A second name of a file outside the folder (Wine counts hard links as Windows does): what writes
// into the file or its attributes is refused; deleting or renaming the one name is not.
TEST_F(Win32Links, AFileOfTwoNamesIsNeitherWrittenNorGivenOtherAttributes)
{
    const std::string outside = folder / "draussen.txt";
    const std::string name = folder / "TalvoInstall.log";
    WriteTextFile(outside, "OUTSIDE ORIGINAL");
    ASSERT_NE(CreateHardLinkW(WideName(name).c_str(), WideName(outside).c_str(), nullptr), FALSE);
    AddAttributes(outside, FILE_ATTRIBUTE_READONLY);

    Win32OsServices os;
    EXPECT_EQ(os.appendToFile(name, "\xEF\xBB\xBF", "Zeile\r\n").error, kErrorIsLink);
    EXPECT_EQ(os.setProtection(name, FileProtection{}).error, kErrorIsLink);
    EXPECT_EQ(os.makeWritable(name).error, kErrorIsLink);
    EXPECT_EQ(ReadTextFile(outside), "OUTSIDE ORIGINAL");
    EXPECT_NE(AttributesOf(outside) & FILE_ATTRIBUTE_READONLY, 0u);

    SetFileAttributesW(WideName(outside).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(os.renameFile(name, folder / "TalvoInstall.alt.log").error, 0);
    EXPECT_EQ(os.deleteFile(folder / "TalvoInstall.alt.log").error, 0);
    EXPECT_EQ(ReadTextFile(outside), "OUTSIDE ORIGINAL");
}

// A plain file takes the record as before: a cut-short last line is ended first.
TEST_F(Win32Links, APlainRecordGoesOnOnALineOfItsOwn)
{
    const std::string record = folder / "TalvoInstall.log";
    Win32OsServices os;
    EXPECT_EQ(os.appendToFile(record, "\xEF\xBB\xBF", "eins\r\n").error, 0);
    WriteTextFile(record, ReadTextFile(record) + "abgeschnit");
    EXPECT_EQ(os.appendToFile(record, "\xEF\xBB\xBF", "zwei\r\n").error, 0);
    EXPECT_EQ(ReadTextFile(record),
              "\xEF\xBB\xBF"
              "eins\r\nabgeschnit\r\nzwei\r\n");
}

}  // namespace
}  // namespace talvo
