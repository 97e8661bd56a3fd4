/*
 * Tests DetectInstallPath, which reads the installation folder from the uninstall entry in the
 * registry, logs it and enables Start if the folder holds the main program. Each parameter row
 * gives a raw registry value, its type and bytes, with the folder and verdict expected from it;
 * Found and NotFound spell out the matching log. The other tests cover a missing value, a type
 * that is refused with an error and an account without full access.
 */
#include "location/InstallPathDetection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformErrors.h"
#include "tests/fake/FakeOsServices.h"
#include "tests/fake/FakeWindow.h"

namespace talvo {
namespace {

using testing::FakeOsServices;
using testing::FakeWindow;
using testing::Trace;
using Lines = std::vector<std::string>;

// Written by the product's setup in its own letter case; the installer asks in lower case.
const char* const kEntryKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Talvo - Der Zugsimulator_is1";
const char* const kAppPath = "Inno Setup: App Path";

Lines Found(const std::string& folder)
{
    return {"", "Aus der Registry ermittelter Installationspfad: " + folder, "", "Drücken Sie \"Start\""};
}

// The folder line is logged even when detection fails, with an empty folder if nothing was read,
// and the request to choose by hand follows it.
Lines NotFound(const std::string& folder)
{
    return {"",
            "Aus der Registry ermittelter Installationspfad: " + folder,
            "",
            "",
            "Korrektes Talvo-Verzeichnis konnte nicht ermittelt werden. Wählen Sie das Verzeichnis manuell aus!",
            ""};
}

struct DetectionCase {
    const char* name;
    std::optional<FakeOsServices::RegistryValue> value;  // none: no uninstall entry at all
    std::string installPath;
    bool valid;
};

// D:\Talvo holds the program as a file; D:\Attrappe holds a directory of that name, which must not
// count. InstallPath starts as "vorher", so an expected empty string shows that the call cleared
// it.
class DetectInstallPathTest : public ::testing::TestWithParam<DetectionCase> {
protected:
    DetectInstallPathTest()
    {
        os.setCurrentDirectory("C:\\CD");
        os.addFile("D:\\Talvo\\talvo.exe");
        os.addDirectory("D:\\Attrappe\\talvo.exe");
    }
    Trace trace;
    FakeOsServices os{trace};
    FakeWindow window{trace};
    std::string InstallPath = "vorher";
};

TEST_P(DetectInstallPathTest, LogsTheFolderAndGatesStart)
{
    const DetectionCase& c = GetParam();
    if (c.value) {
        os.setRegistryValue(kLocalMachine, kEntryKey, kAppPath, c.value->type, c.value->data);
    }
    // Start begins in the opposite state, so the check below passes only if the call sets it.
    window.startEnabled = !c.valid;

    DetectInstallPath(os, window, InstallPath);

    EXPECT_EQ(InstallPath, c.installPath);
    EXPECT_EQ(window.log, c.valid ? Found(c.installPath) : NotFound(c.installPath));
    EXPECT_EQ(window.startEnabled, c.valid);
    EXPECT_EQ(os.openRegistryKeys(), 0);
}

// Text is cut at the first NUL and a missing NUL is accepted: "D:\Talvo\0D:\X\0" and plain
// "D:\Talvo" both give D:\Talvo. A trailing backslash is kept, and %TALVO% stays literal, so that
// folder is not found. An empty string and a DWORD without data yield an empty folder instead of
// an error.
INSTANTIATE_TEST_SUITE_P(
    Entries, DetectInstallPathTest,
    ::testing::Values(
        DetectionCase{"NoEntry", std::nullopt, "", false},
        DetectionCase{"ValidFolder", FakeOsServices::RegistryValue{kRegSz, std::string("D:\\Talvo\0", 9)}, "D:\\Talvo",
                      true},
        DetectionCase{"WithoutTerminatingNul", FakeOsServices::RegistryValue{kRegSz, "D:\\Talvo"}, "D:\\Talvo", true},
        DetectionCase{"CutAtFirstNul", FakeOsServices::RegistryValue{kRegSz, std::string("D:\\Talvo\0D:\\X\0", 14)},
                      "D:\\Talvo", true},
        DetectionCase{"TrailingBackslashKept", FakeOsServices::RegistryValue{kRegSz, std::string("D:\\Talvo\\\0", 10)},
                      "D:\\Talvo\\", true},
        DetectionCase{"ExpandableNotExpanded",
                      FakeOsServices::RegistryValue{kRegExpandSz, std::string("%TALVO%\\Talvo\0", 14)},
                      "%TALVO%\\Talvo", false},
        DetectionCase{"FolderWithoutMainExecutable",
                      FakeOsServices::RegistryValue{kRegSz, std::string("D:\\Leer\0", 8)}, "D:\\Leer", false},
        DetectionCase{"MainExecutableIsADirectory",
                      FakeOsServices::RegistryValue{kRegSz, std::string("D:\\Attrappe\0", 12)}, "D:\\Attrappe", false},
        DetectionCase{"EmptyValue", FakeOsServices::RegistryValue{kRegSz, ""}, "", false},
        DetectionCase{"DwordWithoutData", FakeOsServices::RegistryValue{kRegDword, ""}, "", false}),
    [](const ::testing::TestParamInfo<DetectionCase>& param) { return std::string(param.param.name); });

// The entry exists but lacks the path value: the result is the same as with no entry, and nothing
// is raised.
TEST_F(DetectInstallPathTest, ValueMissingFromTheEntryCountsAsNotFound)
{
    os.setRegistryValue(kLocalMachine, kEntryKey, "DisplayName", kRegSz, std::string("Talvo\0", 6));

    DetectInstallPath(os, window, InstallPath);

    EXPECT_EQ(InstallPath, "");
    EXPECT_EQ(window.log, NotFound(""));
    EXPECT_FALSE(window.startEnabled);
}

// Unlike the DWORD row, a multi-string raises. InstallPath has been emptied by then, so a caller
// that catches the error does not go on with the old folder.
TEST_F(DetectInstallPathTest, StringListRaisesBeforeAnythingIsLogged)
{
    os.setRegistryValue(kLocalMachine, kEntryKey, kAppPath, kRegMultiSz, std::string("D:\\Talvo\0\0", 10));

    try {
        DetectInstallPath(os, window, InstallPath);
        FAIL() << "no error raised";
    } catch (const RegistryError& e) {
        EXPECT_STREQ(e.what(), "Ungültiger Datentyp für 'Inno Setup: App Path'");
    }
    EXPECT_EQ(InstallPath, "");
    EXPECT_TRUE(window.log.empty());
    EXPECT_FALSE(window.startEnabled);
    // The key must be closed although the call ends in an exception.
    EXPECT_EQ(os.openRegistryKeys(), 0);
}

// A standard account may read the uninstall entry but not open it for writing; asking for full
// access would make the folder look missing although the entry is there.
TEST_F(DetectInstallPathTest, FindsTheEntryWithoutFullAccessRights)
{
    os.setRegistryValue(kLocalMachine, kEntryKey, kAppPath, kRegSz, std::string("D:\\Talvo\0", 9));
    os.refuseFullAccess = true;

    DetectInstallPath(os, window, InstallPath);

    EXPECT_EQ(InstallPath, "D:\\Talvo");
    EXPECT_TRUE(window.startEnabled);
}

}  // namespace
}  // namespace talvo
