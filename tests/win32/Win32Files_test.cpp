#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "install/CdReading.h"
#include "platform/PlatformErrors.h"
#include "platform/win32/Utf16.h"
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

class Win32Files : public ::testing::Test {
protected:
    Win32OsServices os;
    TempFolder folder;
};

// Moves the process into another folder for one test and back out again, so the temporary
// folder can be removed afterwards.
class WorkingDirectory {
public:
    WorkingDirectory()
    {
        previous_.resize(32768);
        previous_.resize(GetCurrentDirectoryW(static_cast<DWORD>(previous_.size()), previous_.data()));
    }
    ~WorkingDirectory() { SetCurrentDirectoryW(previous_.c_str()); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

    bool enter(const std::string& path) { return SetCurrentDirectoryW(WideName(path).c_str()) != FALSE; }

private:
    WideString previous_;
};

TEST_F(Win32Files, WorkingDirectoryIsTheWholePath)
{
    WorkingDirectory cwd;
    ASSERT_TRUE(cwd.enter(folder.path()));
    EXPECT_EQ(os.currentDirectory(), folder.path());

    ASSERT_TRUE(cwd.enter("C:\\"));
    EXPECT_EQ(os.currentDirectory(), "C:\\") << "only a drive root ends in a backslash";
}

// A working directory deeper than MAX_PATH is read whole where the system gives it; where it
// cannot be read, that must fail loudly: an empty text would make the script path "\data.txt", a
// file in the drive's root.
TEST_F(Win32Files, DeepWorkingDirectoryIsReadWholeOrIsAnError)
{
    WideString deep(folder.path().begin(), folder.path().end());
    while (deep.size() <= MAX_PATH) {
        deep += L"\\" + WideString(40, L'd');
        ASSERT_NE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr), FALSE);
    }
    WorkingDirectory cwd;
    if (SetCurrentDirectoryW(deep.c_str()) == FALSE) {
        GTEST_SKIP() << "this system keeps every working directory below MAX_PATH";
    }
    wchar_t probe[1];
    if (GetCurrentDirectoryW(1, probe) != 0) {
        EXPECT_EQ(os.currentDirectory().size(), deep.size()) << "read whole beyond MAX_PATH";
        return;
    }
    EXPECT_THROW(os.currentDirectory(), InOutError);
}

// The folder test of the installation folder rests on this: only a real, plausibly dated file counts.
TEST_F(Win32Files, FileTestWantsAnEntryThatIsNoDirectory)
{
    WriteTextFile(folder / "talvo.exe", "MZ");
    CreateDirectoryW(WideName(folder / "ordner.exe").c_str(), nullptr);

    EXPECT_TRUE(os.fileExists(folder / "talvo.exe"));
    EXPECT_TRUE(os.fileExists(folder / "TALVO.EXE")) << "names are matched without regard to case";
    EXPECT_FALSE(os.fileExists(folder / "ordner.exe")) << "a directory is no file";
    EXPECT_FALSE(os.fileExists(folder / "fehlt.exe"));
    EXPECT_FALSE(os.fileExists(folder / "fehlt\\talvo.exe"));
    EXPECT_FALSE(os.fileExists(folder.path() + "\\"));
}

struct DatedFile {
    WORD year;
    bool counts;
};

class Win32FileDates : public Win32Files, public ::testing::WithParamInterface<DatedFile> {};

TEST_P(Win32FileDates, FileTestNeedsADosDate)
{
    const std::string path = folder / "talvo.exe";
    WriteTextFile(path, "MZ");
    testing::SetLastWriteYear(path, GetParam().year);
    EXPECT_EQ(os.fileExists(path), GetParam().counts) << GetParam().year;
}

INSTANTIATE_TEST_SUITE_P(Years, Win32FileDates,
                         ::testing::Values(DatedFile{1975, false}, DatedFile{1979, false}, DatedFile{1980, true},
                                           DatedFile{1990, true}, DatedFile{2107, true}, DatedFile{2108, false}),
                         [](const auto& testCase) { return std::to_string(testCase.param.year); });

TEST_F(Win32Files, DirectoryTestWantsADirectory)
{
    WriteTextFile(folder / "datei", "x");
    EXPECT_TRUE(os.directoryExists(folder.path()));
    EXPECT_TRUE(os.directoryExists(folder.path() + "\\"));
    EXPECT_FALSE(os.directoryExists(folder / "datei"));
    EXPECT_FALSE(os.directoryExists(folder / "fehlt"));
}

TEST_F(Win32Files, CreateDirectoryMakesOneLevelAndReportsFailures)
{
    os.createDirectory(folder / "Strecken");
    EXPECT_TRUE(os.directoryExists(folder / "Strecken"));

    try {
        os.createDirectory(folder / "Strecken");
        ADD_FAILURE() << "an existing directory is no success";
    } catch (const InOutError& error) {
        EXPECT_EQ(error.code(), ERROR_ALREADY_EXISTS);
        EXPECT_STREQ(error.what(), "E/A-Fehler 183");
    }
    try {
        os.createDirectory(folder / "fehlt\\Nord");
        ADD_FAILURE() << "a missing parent is no success";
    } catch (const InOutError& error) {
        EXPECT_EQ(error.code(), ERROR_PATH_NOT_FOUND);
    }
    EXPECT_FALSE(os.directoryExists(folder / "fehlt"));
}

// A direct copy refuses a read-only or hidden target, on Windows and here alike, and so does the
// copy through a temporary file, whose move would refuse only the read-only one; lifted, both are
// replaced.
TEST_F(Win32Files, CopyRefusesReadOnlyAndHiddenTargetsUntilLifted)
{
    WriteTextFile(folder / "neu.dat", "neu");
    WriteTextFile(folder / "alt.dat", "alt");
    WriteTextFile(folder / "geschuetzt.dat", "alt");
    AddAttributes(folder / "geschuetzt.dat", FILE_ATTRIBUTE_READONLY);
    WriteTextFile(folder / "versteckt.dat", "alt");
    AddAttributes(folder / "versteckt.dat", FILE_ATTRIBUTE_HIDDEN);

    EXPECT_EQ(os.copyFile(folder / "neu.dat", folder / "alt.dat").error, 0);
    EXPECT_EQ(ReadTextFile(folder / "alt.dat"), "neu");

    for (const char* name : {"geschuetzt.dat", "versteckt.dat"}) {
        SCOPED_TRACE(name);
        const DWORD before = AttributesOf(folder / name);
        EXPECT_EQ(os.copyFile(folder / "neu.dat", folder / name).error, ERROR_ACCESS_DENIED);
        EXPECT_EQ(ReadTextFile(folder / name), "alt");
        EXPECT_EQ(AttributesOf(folder / name), before);
        ASSERT_EQ(os.setProtection(folder / name, {}).error, 0);
        EXPECT_EQ(os.copyFile(folder / "neu.dat", folder / name).error, 0);
        EXPECT_EQ(ReadTextFile(folder / name), "neu");
    }

    EXPECT_EQ(os.copyFile(folder / "fehlt.dat", folder / "ziel.dat").error, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(os.copyFile(folder / "neu.dat", folder / "fehlt\\ziel.dat").error, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(os.copyFile(folder / "neu.dat", folder / std::string(300, 'x')).error, ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(FileNames(folder.path()),
              (std::vector<std::string>{"alt.dat", "geschuetzt.dat", "neu.dat", "versteckt.dat"}))
        << "failed copies leave no temporary file";
}

// Read-only and hidden are read and set as given; the other attributes stay.
TEST_F(Win32Files, ProtectionIsReadAndSetAlone)
{
    WriteTextFile(folder / "a.dat", "a");
    AddAttributes(folder / "a.dat", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(os.protectionOf(folder / "a.dat"));
    EXPECT_TRUE(os.protectionOf(folder / "a.dat")->readOnly);
    EXPECT_FALSE(os.protectionOf(folder / "a.dat")->hidden);

    ASSERT_EQ(os.setProtection(folder / "a.dat", {false, true}).error, 0);
    EXPECT_EQ(
        AttributesOf(folder / "a.dat") & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
        DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
    ASSERT_EQ(os.setProtection(folder / "a.dat", {}).error, 0);
    EXPECT_EQ(AttributesOf(folder / "a.dat") & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);

    EXPECT_FALSE(os.protectionOf(folder.path())) << "a folder has none";
    EXPECT_FALSE(os.protectionOf(folder / "fehlt.dat"));
    EXPECT_EQ(os.setProtection(folder / "fehlt.dat", {}).error, ERROR_FILE_NOT_FOUND);
}

// Files on a CD are read-only and so are their plain copies; cleared, the next copy replaces them.
TEST_F(Win32Files, CopyTakesTheSourcesReadOnlyAttributeUntilItIsCleared)
{
    WriteTextFile(folder / "cd.dat", "cd");
    AddAttributes(folder / "cd.dat", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);

    ASSERT_EQ(os.copyFile(folder / "cd.dat", folder / "kopie.dat").error, 0);
    EXPECT_EQ(ReadTextFile(folder / "kopie.dat"), "cd");
    EXPECT_NE(AttributesOf(folder / "kopie.dat") & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(os.copyFile(folder / "cd.dat", folder / "kopie.dat").error, ERROR_ACCESS_DENIED);

    ASSERT_EQ(os.makeWritable(folder / "kopie.dat").error, 0);
    EXPECT_EQ(AttributesOf(folder / "kopie.dat") & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_NE(AttributesOf(folder / "kopie.dat") & FILE_ATTRIBUTE_ARCHIVE, 0u) << "the other attributes stay";
    WriteTextFile(folder / "neu.dat", "neu");
    EXPECT_EQ(os.copyFile(folder / "neu.dat", folder / "kopie.dat").error, 0);
    EXPECT_EQ(ReadTextFile(folder / "kopie.dat"), "neu");
    EXPECT_EQ(os.makeWritable(folder / "fehlt.dat").error, ERROR_FILE_NOT_FOUND);
}

// A copy that cannot take the target's place (another program holds it) leaves the old file as the
// earlier CD left it, read-only and hidden.
TEST_F(Win32Files, FailedCopyKeepsTheTargetsAttributes)
{
    WriteTextFile(folder / "neu.dat", "neu");
    WriteTextFile(folder / "alt.dat", "alt");
    AddAttributes(folder / "alt.dat", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    const DWORD before = AttributesOf(folder / "alt.dat");
    {
        HelperProcess holder("hold", folder / "alt.dat");
        EXPECT_NE(os.copyFile(folder / "neu.dat", folder / "alt.dat").error, 0);
    }
    EXPECT_EQ(ReadTextFile(folder / "alt.dat"), "alt");
    EXPECT_EQ(AttributesOf(folder / "alt.dat"), before);
    EXPECT_EQ(FileNames(folder.path()), (std::vector<std::string>{"alt.dat", "neu.dat"}));
}

TEST_F(Win32Files, DeleteLeavesReadOnlyFilesAndTellsAbsentOnes)
{
    WriteTextFile(folder / "alt.dat", "x");
    WriteTextFile(folder / "geschuetzt.dat", "x");
    AddAttributes(folder / "geschuetzt.dat", FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(os.deleteFile(folder / "alt.dat").error, 0);
    EXPECT_EQ(AttributesOf(folder / "alt.dat"), INVALID_FILE_ATTRIBUTES);

    EXPECT_EQ(os.deleteFile(folder / "geschuetzt.dat").error, ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadTextFile(folder / "geschuetzt.dat"), "x");
    EXPECT_EQ(os.deleteFile(folder / "fehlt.dat").error, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(os.deleteFile(folder / "fehlt\\x.dat").error, ERROR_PATH_NOT_FOUND);
}

// A target of 259 units, the most Windows takes, whose own name is shorter than the copy's
// temporary name: the temporary file beside it must not break the limit the target keeps.
TEST_F(Win32Files, UnderWindowsRefusalsACopyTo259UnitsWithAShortNameWorks)
{
    Win32OsServices windows(testing::WindowsRefusals());
    std::string deep = folder.path();
    while (deep.size() < 255) {
        // A separator and at least one letter each, the last part the rest.
        const std::size_t left = 255 - deep.size();
        deep += "\\" + std::string(left > 101 ? std::min<std::size_t>(100, left - 3) : left - 1, 'd');
        ASSERT_NE(CreateDirectoryW((L"\\\\?\\" + WideName(deep)).c_str(), nullptr), FALSE) << deep;
    }
    const std::string target = deep + "\\a.s";
    ASSERT_EQ(target.size(), 259u);
    WriteTextFile(folder / "neu.dat", "neu");

    EXPECT_EQ(windows.copyFile(folder / "neu.dat", target).error, 0);
    EXPECT_EQ(ReadTextFile(target), "neu");
    EXPECT_EQ(FileNames(deep), std::vector<std::string>{"a.s"}) << "no temporary file left";
}

// Runs under the file-size limit that tests/win32/size-limit-copy.sh sets for the test program,
// with a source beyond it (TALVO_OVERSIZED_SOURCE): the copy fails halfway, as on a full disk or
// from a damaged CD, on any machine; elsewhere it is skipped.
TEST_F(Win32Files, CopyCutShortLeavesTheOldTarget)
{
    const char* source = std::getenv("TALVO_OVERSIZED_SOURCE");
    if (source == nullptr) {
        GTEST_SKIP() << "needs the file-size limit of size-limit-copy.sh";
    }
    const std::string old(10000, 'a');
    WriteTextFile(folder / "alt.dat", old);

    EXPECT_NE(os.copyFile(source, folder / "alt.dat").error, 0);
    EXPECT_TRUE(ReadTextFile(folder / "alt.dat") == old) << "the old target is intact";
    EXPECT_NE(os.copyFile(source, folder / "neu.dat").error, 0);
    EXPECT_EQ(FileNames(folder.path()), std::vector<std::string>{"alt.dat"}) << "no fragment, no temporary file";
}

// Runs on a small file system that tests/win32/on-small-volume.sh mounts and names in
// TALVO_FULL_VOLUME; elsewhere it is skipped.
TEST_F(Win32Files, FullDiskCopyLeavesTheOldTarget)
{
    const char* volume = std::getenv("TALVO_FULL_VOLUME");
    if (volume == nullptr) {
        GTEST_SKIP() << "needs the small file system that on-small-volume.sh mounts";
    }
    const std::string full = volume;
    const std::string old(10000, 'a');
    WriteTextFile(full + "\\alt.dat", old);
    WriteTextFile(folder / "gross.dat", std::string(200000, 'n'));

    EXPECT_EQ(os.copyFile(folder / "gross.dat", full + "\\alt.dat").error, ERROR_DISK_FULL);
    EXPECT_TRUE(ReadTextFile(full + "\\alt.dat") == old) << "the old target is intact";
    EXPECT_EQ(os.copyFile(folder / "gross.dat", full + "\\neu.dat").error, ERROR_DISK_FULL);
    EXPECT_EQ(FileNames(full), std::vector<std::string>{"alt.dat"}) << "no fragment, no temporary file";
}

// Runs on the scratched CD that tests/win32/on-scratched-cd.sh maps as the CD-ROM drive named in
// TALVO_SCRATCHED_CD: Strecken\kratzer.str (300,000 bytes) cannot be read past its first 64 KiB,
// Strecken\gut.str reads whole. Wine's CopyFileW reports the copy of the first done, cut short.
TEST_F(Win32Files, ScratchedCdNeverReplacesAFileWithAShortCopy)
{
    const char* drive = std::getenv("TALVO_SCRATCHED_CD");
    if (drive == nullptr) {
        GTEST_SKIP() << "needs the scratched CD that on-scratched-cd.sh maps";
    }
    const std::string cd = drive;
    ASSERT_EQ(GetDriveTypeW(WideName(cd).c_str()), static_cast<UINT>(DRIVE_CDROM));
    const std::string scratched = cd + "Strecken\\kratzer.str";
    const std::string good = cd + "Strecken\\gut.str";
    const std::string old(150000, 'a');
    WriteTextFile(folder / "kratzer.str", old);

    EXPECT_EQ(os.copyFile(scratched, folder / "kratzer.str").error, kErrorUnreadable);
    EXPECT_TRUE(ReadTextFile(folder / "kratzer.str") == old) << "the old target is intact";
    EXPECT_EQ(FileNames(folder.path()), std::vector<std::string>{"kratzer.str"}) << "no temporary file";
    EXPECT_TRUE(os.copyFile(good, folder / "gut.str").ok());
    EXPECT_TRUE(ReadTextFile(folder / "gut.str") == std::string(300000, 'g'));

    // The look's read finds the damage before the run copies anything.
    std::vector<char> buffer;
    const auto readAll = [&](const std::string& path) {
        return ReadToEnd(os, path, os.fileSize(path), buffer, [](std::size_t) { return true; });
    };
    EXPECT_EQ(readAll(scratched), ReadOutcome::Unreadable);
    EXPECT_EQ(readAll(good), ReadOutcome::Whole);
}

}  // namespace
}  // namespace talvo
