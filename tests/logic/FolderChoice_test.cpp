/*
 * Checks how ChooseInstallFolder drives the folder dialog and what it leaves behind. The system,
 * window and dialog fakes record into one shared trace, so a test can compare the complete order
 * of dialog openings, log lines and Start switches, not just the outcome. A test queues the
 * dialog's answers in the browser fake first and then makes the call, which writes the chosen
 * folder into the caller's InstallPath. The last test lets such a choice, and a nested run, happen
 * inside a running installation that reads the same string.
 */
#include "location/FolderChoice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "install/InstallationRun.h"
#include "tests/fake/FakeFolderBrowser.h"
#include "tests/fake/FakeOsServices.h"
#include "tests/fake/FakeWindow.h"
#include "tests/logic/EventsMatch.h"

namespace talvo {
namespace {

using testing::FakeFolderBrowser;
using testing::FakeOsServices;
using testing::FakeWindow;
using testing::SameEvents;
using testing::Trace;
using Events = std::vector<std::string>;

// Trace tail of an accepted folder: Start is enabled before the four log lines, whereas kNotFound
// logs first and disables Start last.
Events Found(const std::string& folder)
{
    return {"start on", "log ", "log Installationspfad: " + folder, "log ", "log Drücken Sie \"Start\""};
}

const Events kNotFound = {
    "log ", "log Korrektes Talvo-Verzeichnis konnte nicht ermittelt werden. Wählen Sie das Verzeichnis manuell aus!",
    "log ", "start off"};

// Takes the left list by value, so the result is a copy and shared lists such as kNotFound stay
// unchanged.
Events operator+(Events a, const Events& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One scripted choice: answers fills the dialog's queue before the call, and events is the whole
// trace, so an extra or missing dialog fails the row.
struct ChoiceCase {
    const char* name;
    std::function<void(FakeFolderBrowser&)> answers;
    std::string installPath;
    Events events;
};

// The system, the window and the folder dialog of one choice, all recording into one trace.
class FolderChoice : public ::testing::Test {
protected:
    Trace trace;
    FakeOsServices os{trace};
    FakeWindow window{trace};
    FakeFolderBrowser browser{trace};
};

// Keeps the prepared folders out of FolderChoice, so the plain TEST_F cases below start with an
// empty system. WithParamInterface supplies GetParam() without a second ::testing::Test base.
class FolderChoiceTest : public FolderChoice, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    FolderChoiceTest()
    {
        // An empty folder means "\talvo.exe" on the current drive, which holds none here.
        os.setCurrentDirectory("C:\\CD");
        os.addFile("C:\\Talvo\\talvo.exe");
        os.addDirectory("C:\\Leer");
        os.addFile("D:\\talvo.exe");
        // A directory named talvo.exe must not pass for the program, because the check wants a
        // file.
        os.addDirectory("C:\\Attrappe\\talvo.exe");
    }
    // Starts as a valid folder, so the empty result of CancelAtOnce shows that the call itself
    // clears it.
    std::string InstallPath = "C:\\Talvo";  // as found in the registry
};

TEST_P(FolderChoiceTest, AdoptsTheDialogsFolder)
{
    GetParam().answers(browser);
    ChooseInstallFolder(os, window, browser, InstallPath);
    EXPECT_EQ(InstallPath, GetParam().installPath);
    EXPECT_TRUE(SameEvents(trace.events, GetParam().events));
}

// A wrong folder makes the dialog open again at that folder, and cancelling then leaves it in
// InstallPath: C:\Leer stays although Start is off. An item without a file system path ends the
// choice after one dialog, yet its name still lands in InstallPath.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FolderChoiceTest,
    ::testing::Values(
        // The folder found in the registry is neither offered nor kept.
        ChoiceCase{"CancelAtOnce", [](FakeFolderBrowser& b) { b.cancel(); }, "",
                   Events{"dialog opens at <nothing>"} + kNotFound},
        ChoiceCase{"WrongThenCancel",
                   [](FakeFolderBrowser& b) {
                       b.pick("C:\\Leer");
                       b.cancel();
                   },
                   "C:\\Leer", Events{"dialog opens at <nothing>", "dialog opens at C:\\Leer"} + kNotFound},
        ChoiceCase{"Valid", [](FakeFolderBrowser& b) { b.pick("C:\\Talvo"); }, "C:\\Talvo",
                   Events{"dialog opens at <nothing>"} + Found("C:\\Talvo")},
        ChoiceCase{"WrongThenValid",
                   [](FakeFolderBrowser& b) {
                       b.pick("C:\\Attrappe");
                       b.pick("C:\\Talvo");
                   },
                   "C:\\Talvo",
                   Events{"dialog opens at <nothing>", "dialog opens at C:\\Attrappe"} + Found("C:\\Talvo")},
        ChoiceCase{"ItemWithoutFileSystemPath", [](FakeFolderBrowser& b) { b.pickNonFileSystemItem("Netzwerk"); },
                   "Netzwerk", Events{"dialog opens at <nothing>"} + kNotFound},
        ChoiceCase{"DriveRoot", [](FakeFolderBrowser& b) { b.pick("D:\\"); }, "D:\\",
                   Events{"dialog opens at <nothing>"} + Found("D:\\")}),
    [](const ::testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.name); });

// The program name is appended with its own backslash, so "D:\" gives "D:\\talvo.exe". Event 0 is
// the dialog opening and event 1 the file test, which answers no because this fixture has no file
// on D:.
TEST_F(FolderChoice, DriveRootIsTestedWithTwoBackslashes)
{
    os.traceTests = true;
    browser.pick("D:\\");
    std::string InstallPath;
    ChooseInstallFolder(os, window, browser, InstallPath);
    EXPECT_EQ(trace.events.at(1), "file? D:\\\\talvo.exe no");
}

// The rows above open at nothing although InstallPath holds C:\Talvo, so the opening folder comes
// from the earlier choice and not from the string.
TEST_F(FolderChoice, SecondPressOpensAtTheFolderChosenBefore)
{
    os.addFile("C:\\Talvo\\talvo.exe");
    std::string InstallPath;
    browser.pick("C:\\Talvo");
    ChooseInstallFolder(os, window, browser, InstallPath);
    trace.events.clear();
    browser.cancel();
    ChooseInstallFolder(os, window, browser, InstallPath);
    EXPECT_EQ(trace.events.front(), "dialog opens at C:\\Talvo");
    EXPECT_EQ(InstallPath, "C:\\Talvo") << "a cancel keeps the folder confirmed last";
    EXPECT_TRUE(window.startEnabled);
}

// Both runs and the choice share one InstallPath. The outer run waits in its pump while the nested
// run copies the three files, then goes on with c.txt from its own script position.
TEST_F(FolderChoice, ChoiceDuringARunCountsForTheRestOfIt)
{
    os.setCurrentDirectory("D:\\CD");
    os.addFile("D:\\CD\\data.txt", "[Updates]\r\na.txt\r\nb.txt\r\nc.txt\r\n[Add-Ons]\r\n");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        os.addFile(std::string("D:\\CD\\") + name);
    }
    os.addFile("C:\\Talvo\\talvo.exe");
    os.addFile("E:\\Neu\\talvo.exe");
    std::string InstallPath = "C:\\Talvo";
    // Taken inside the pump, because the end of a run enables Start as well and a check after it
    // would prove nothing.
    bool startEnabledAfterChoice = false;

    // "Pfad ändern" pressed in the first pump: a valid folder enables Start while the run goes on.
    browser.pick("E:\\Neu");
    window.onPump(1, [&] {
        ChooseInstallFolder(os, window, browser, InstallPath);
        startEnabledAfterChoice = window.startEnabled;
    });
    // Start pressed in a later pump: a second run inside the first, from line 1.
    int nestedRuns = 0;
    window.onPump(4, [&] {
        ++nestedRuns;
        RunInstallation(os, window, InstallPath);
    });
    RunInstallation(os, window, InstallPath);

    EXPECT_TRUE(startEnabledAfterChoice);
    EXPECT_EQ(nestedRuns, 1);
    Events copies;
    for (const std::string& event : trace.events) {
        if (event.rfind("copy ", 0) == 0) {
            copies.push_back(event);
        }
    }
    const Events expected = {
        "copy D:\\CD\\a.txt -> C:\\Talvo\\a.txt",
        "copy D:\\CD\\b.txt -> E:\\Neu\\b.txt",
        // the second run, complete
        "copy D:\\CD\\a.txt -> E:\\Neu\\a.txt",
        "copy D:\\CD\\b.txt -> E:\\Neu\\b.txt",
        "copy D:\\CD\\c.txt -> E:\\Neu\\c.txt",
        // the first run goes on at its own place in the script
        "copy D:\\CD\\c.txt -> E:\\Neu\\c.txt",
    };
    EXPECT_TRUE(SameEvents(copies, expected));
    // Two scripts were open at once, one for each run; both must be closed.
    EXPECT_EQ(os.openScriptHandles(), 0);
    EXPECT_TRUE(window.startEnabled);
    EXPECT_TRUE(window.closeEnabled);
}

}  // namespace
}  // namespace talvo
