/*
 * Exercises the form's event functions, OnFormShow, OnStartClick and OnEndAfterRun, against a
 * faked operating system and window. The fixture sets up a CD folder, an installation and its
 * registry entry; a test then changes what it needs, calls the functions and compares the window's
 * log and buttons, the registry or the run's record file. Both fakes report into one trace, which
 * shows what was opened. InstallPath stands for the state the form keeps between its events:
 * showing the form fills it, a start reads it.
 */
#include "handlers/FormLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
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

class FormLogicTest : public ::testing::Test {
protected:
    FormLogicTest()
    {
        os.setCurrentDirectory("D:\\CD");
        os.addFile("C:\\Talvo\\talvo.exe");
        os.addFile("D:\\CD\\data.txt", "[Updates]\r\n[Add-Ons]\r\n");
        // The length 9 counts the eight characters of C:\Talvo and the NUL that the registry
        // stores with a string; the form is expected to drop that NUL.
        os.setRegistryValue(kLocalMachine,
                            "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Talvo - Der Zugsimulator_is1",
                            "Inno Setup: App Path", kRegSz, std::string("C:\\Talvo\0", 9));
    }
    // Declared before the two fakes, which are constructed with it: members are initialized in the
    // order of their declaration.
    Trace trace;
    FakeOsServices os{trace};
    FakeWindow window{trace};
    std::string InstallPath;
};

TEST_F(FormLogicTest, ShowLogsTheFolderThenTheNotes)
{
    OnFormShow(os, window, InstallPath);

    const std::vector<std::string> expected = {
        "",
        "Aus der Registry ermittelter Installationspfad: C:\\Talvo",
        "",
        "Drücken Sie \"Start\"",
        "--------------------------------",
        "Hinweis: Unter Windows 98/ME kann es zu einem E/A-Fehler kommen",
        "In diesem Fall bitte:",
        "- Ein temporäres Verzeichnis (z.B. C:\\TalvoInst) auf der Festplatte anlegen",
        "- Die CD komplett in das Verzeichnis kopieren",
        "- TalvoInstall.exe von der Festplatte aus starten",
        "- Nach der Installation kann das temporäre Verzeichnis gelöscht werden",
        "--------------------------------",
        "",
    };
    EXPECT_EQ(window.log, expected);
    EXPECT_TRUE(window.startEnabled);
    EXPECT_EQ(InstallPath, "C:\\Talvo");
}

TEST_F(FormLogicTest, StartRegistersTheFileTypesBeforeTheRun)
{
    InstallPath = "C:\\Talvo";

    OnStartClick(os, window, InstallPath);

    ASSERT_TRUE(os.registryValue(kClassesRoot, ".lok", ""));
    // The data is compared with its stored NUL: 19 characters and one more make 20.
    EXPECT_EQ(os.registryValue(kClassesRoot, ".lok", "")->data, std::string("TalvoFahrzeugEditor\0", 20));
    EXPECT_EQ(window.log.back(), "Installation abgeschlossen");
}

TEST_F(FormLogicTest, RefusedRegistrationEndsTheClickBeforeTheRun)
{
    InstallPath = "C:\\Talvo";
    os.refuseRegistryWrites = true;
    window.startEnabled = true;
    window.closeEnabled = true;
    // A bar at 37 and a line already in the log show what the click changes before the error
    // leaves it: the bar goes back to 0, log and buttons stay.
    window.progressPosition = 37;
    window.log = {"vorher"};

    try {
        OnStartClick(os, window, InstallPath);
        FAIL() << "no error raised";
    } catch (const RegistryError& e) {
        EXPECT_STREQ(e.what(), "Konnte Daten für '' nicht setzen");
    }
    EXPECT_EQ(window.progressPosition, 0);
    EXPECT_TRUE(window.startEnabled);
    EXPECT_TRUE(window.closeEnabled);
    EXPECT_EQ(window.log, std::vector<std::string>{"vorher"});
    EXPECT_EQ(std::count(trace.events.begin(), trace.events.end(), "open D:\\CD\\data.txt"), 0);
}

// After a close during the run the window goes when the run ends: a run that did not simply
// complete shows its last line and where its record is first; the record says why it ends there.
TEST_F(FormLogicTest, EndAfterACloseShowsTheResultOfARunThatFailed)
{
    struct Case {
        const char* script;
        std::optional<std::string> box;
        int seconds;  // the run's duration
    };
    const Case cases[] = {
        {"[Updates]\r\n[Add-Ons]\r\n", std::nullopt, 4},
        {"[Updates]\r\nfehlt.txt\r\n[Add-Ons]\r\n",
         "Installation mit 1 Fehler abgeschlossen\n\nEinzelheiten stehen in C:\\Talvo\\TalvoInstall.log.", 8},
    };
    // The file missing on the CD is found before the first change; the player goes on past it.
    window.onCancelTryContinueBox = [](const std::string&) { return BoxAnswer::Continue; };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.script);
        // Both rows share one fixture, so the record of the first run has to go before the second.
        os.removeTree("C:\\Talvo\\TalvoInstall.log");
        os.addFile("D:\\CD\\data.txt", row.script);
        InstallPath = "C:\\Talvo";
        const RunResult result = OnStartClick(os, window, InstallPath);

        EXPECT_EQ(OnEndAfterRun(os, result), row.box);
        // The virtual clock starts at 09:05:07.
        const std::string record = os.contentOf("C:\\Talvo\\TalvoInstall.log");
        const std::string last = window.log.back() + "\r\n";
        const std::size_t end = record.rfind("==== Ende ");
        ASSERT_NE(end, std::string::npos) << record;
        // The end line carries a prefix of nine characters, so the run's last line, with its line
        // break, must stop at end - 9.
        EXPECT_EQ(record.substr(end - 9 - last.size(), last.size()), last);
        // "==== Ende " has ten characters and the time after it eight, hence 18. The closing note
        // must repeat the end line's prefix.
        EXPECT_EQ(record.substr(end + 18), ", Dauer 0 min " + std::to_string(row.seconds) + " s ====\r\n" +
                                               record.substr(end - 9, 9) +
                                               "Beendet nach Schließen während der Installation\r\n");
    }
}

}  // namespace
}  // namespace talvo
