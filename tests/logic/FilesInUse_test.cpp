// Files that another program holds (Talvo still running, most often) are found before the run
// changes anything; the user closes the program and retries, or ends the run.
#include "install/LookMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "install/InstallationRun.h"
#include "tests/fake/FakeOsServices.h"
#include "tests/fake/FakeWindow.h"

namespace talvo {
namespace {

using testing::FakeOsServices;
using testing::FakeWindow;
using testing::Trace;
using Lines = std::vector<std::string>;

// The box's last paragraph, when it cannot go on past a file in use.
const std::string kButtons =
    "\n„Wiederholen“ prüft noch einmal.\n„Abbrechen“ beendet die Installation, ohne etwas zu ändern.";
const std::string kHeading = "Diese Dateien werden gerade von einem anderen Programm verwendet:\n\n";

// A CD that replaces a file, installs an update package, starts a program and an add-on, and
// deletes an obsolete file.
const char* const kScript =
    "[Updates]\r\nStrecken\\a.str\r\npakete\\u1.upd\r\nsetup.exe\r\n[Add-Ons]\r\naddon.tad\r\n[Delete]\r\nalt.dat\r\n";

class InUseFixture {
public:
    InUseFixture()
    {
        os.setCurrentDirectory("D:\\CD");
        for (const char* program : {"talvo.exe", "TalvoUpdate.exe", "TalvoVerwaltung.exe"}) {
            os.addFile(std::string("C:\\Talvo\\") + program);
        }
        os.addFile("D:\\CD\\Strecken\\a.str", "neu");
        os.addFile("D:\\CD\\pakete\\u1.upd", "paket neu");
        os.addFile("D:\\CD\\setup.exe");
        os.addFile("D:\\CD\\addon.tad");
        os.addFile("C:\\Talvo\\Strecken\\a.str", "alt");
        os.addFile("C:\\Talvo\\u1.upd", "paket alt");
        os.addFile("C:\\Talvo\\alt.dat", "veraltet");
        script(kScript);
    }

    void script(const std::string& text) { os.addFile("D:\\CD\\data.txt", text); }

    void run() { RunInstallation(os, window, InstallPath); }

    std::vector<std::string> boxes() const { return eventsStartingWith("retry box "); }

    std::vector<std::string> eventsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        std::copy_if(trace.events.begin(), trace.events.end(), std::back_inserter(found),
                     [&](const std::string& event) { return event.rfind(prefix, 0) == 0; });
        return found;
    }

    Trace trace;
    FakeOsServices os{trace};
    FakeWindow window{trace};
    std::string InstallPath = "C:\\Talvo";
};

TEST(FilesInUse, NothingInUseRunsAsBefore)
{
    InUseFixture machine;
    machine.run();
    EXPECT_TRUE(machine.boxes().empty());
    EXPECT_EQ(machine.window.log.back(), "Installation abgeschlossen");
    EXPECT_EQ(machine.os.contentOf("C:\\Talvo\\Strecken\\a.str"), "neu");
    EXPECT_FALSE(machine.os.hasFile("C:\\Talvo\\alt.dat"));
}

// Abbrechen ends the run before its first change: no copy, delete, folder or program start, and
// the run ends as every run does, with both buttons enabled.
TEST(FilesInUse, CancelEndsTheRunBeforeAnyChange)
{
    InUseFixture machine;
    machine.os.holdFile("C:\\Talvo\\talvo.exe", "Talvo");
    const auto before = machine.os.files();
    machine.run();

    EXPECT_EQ(machine.boxes(),
              Lines{"retry box [Talvo] Diese Datei wird gerade von einem anderen Programm verwendet:\n\n"
                    "C:\\Talvo\\talvo.exe\nVerwendet von: Talvo\n"
                    "Beenden Sie das Programm, das diese Datei verwendet, und klicken Sie danach auf „Wiederholen“.\n" +
                    kButtons});
    EXPECT_FALSE(machine.trace.changedOrStartedAnything());
    EXPECT_EQ(machine.os.filesExcept("C:\\Talvo\\TalvoInstall.log"), before);
    EXPECT_TRUE(machine.eventsStartingWith("error box").empty());
    const Lines end(machine.window.log.end() - 6, machine.window.log.end());
    EXPECT_EQ(end, (Lines{"Abgebrochen vor der ersten Änderung: 1 Datei wird von einem anderen Programm verwendet", "",
                          "Protokoll: C:\\Talvo\\TalvoInstall.log", "--------------------------------", "",
                          "Installation abgebrochen"}));
    EXPECT_TRUE(machine.window.startEnabled);
    EXPECT_TRUE(machine.window.closeEnabled);
    EXPECT_EQ(machine.window.progressPosition, 0);
    EXPECT_EQ(machine.os.openScriptHandles(), 0);
}

// Wiederholen checks again: the box comes back while a file is still held, and the run goes on once
// the user has closed the program.
TEST(FilesInUse, RetryAfterTheProgramIsClosedCompletesTheRun)
{
    InUseFixture machine;
    machine.os.holdFile("C:\\Talvo\\alt.dat");
    machine.os.holdFile("C:\\Talvo\\u1.upd");
    int shown = 0;
    machine.window.onRetryBox = [&](const std::string&) {
        // The first time the user presses Wiederholen too soon; then closes the programs.
        if (++shown == 2) {
            machine.os.releaseFile("C:\\Talvo\\alt.dat");
            machine.os.releaseFile("C:\\Talvo\\u1.upd");
        }
        return BoxAnswer::Retry;
    };
    machine.run();

    // The programs are unnamed (as under Wine): no "Verwendet von" line, and Talvo as the likely one.
    const std::string box =
        "retry box [Talvo] " + kHeading +
        "C:\\Talvo\\u1.upd\nC:\\Talvo\\alt.dat\n"
        "Beenden Sie das Programm (zum Beispiel Talvo) und klicken Sie danach auf „Wiederholen“.\n" +
        kButtons;
    EXPECT_EQ(machine.boxes(), (Lines{box, box}));
    EXPECT_EQ(machine.window.log.back(), "Installation abgeschlossen");
    EXPECT_EQ(machine.os.contentOf("C:\\Talvo\\u1.upd"), "paket neu");
    EXPECT_FALSE(machine.os.hasFile("C:\\Talvo\\alt.dat"));
}

// The box lists ten files and counts the others; each file once, however the script spells it;
// the holders' names each once.
TEST(FilesInUse, BoxListsTenFilesAndNamesTheirPrograms)
{
    InUseFixture machine;
    std::string script = "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\n";
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "alt" + std::to_string(i) + ".dat";
        machine.os.addFile("C:\\Talvo\\" + name);
        machine.os.holdFile("C:\\Talvo\\" + name, i % 2 == 0 ? "Talvo-Editor" : "Talvo");
        script += name + "\r\n";
    }
    script += "ALT1.DAT\r\nalt2.dat\r\n";
    machine.script(script);
    machine.run();

    std::string listed;
    for (int i = 1; i <= 10; ++i) {
        listed += "C:\\Talvo\\alt" + std::to_string(i) + ".dat\n";
    }
    EXPECT_EQ(
        machine.boxes(),
        Lines{"retry box [Talvo] Diese Dateien werden gerade von anderen Programmen verwendet:\n\n" + listed +
              "… und 2 weitere\nVerwendet von: Talvo, Talvo-Editor\n"
              "Beenden Sie die Programme, die diese Dateien verwenden, und klicken Sie danach auf „Wiederholen“.\n" +
              kButtons});
}

// Only what the run would replace or delete is checked: not the programs it starts, the add-ons,
// short lines or the entries that the path rules refuse; each marker only where the run looks for it.
TEST(FilesInUse, ChecksOnlyTheFilesTheRunWouldChange)
{
    InUseFixture machine;
    machine.script(
        "[Updates]\r\nabc\r\n..\\aussen.str\r\nC:\\fremd.str\r\nCON.str\r\nnul\\x.upd\r\na*.str\r\n"
        "Strecken\\a.str\r\npakete\\u1.upd\r\nsetup.exe\r\n[Delete]\r\n[Add-Ons]\r\naddon.tad\r\n"
        "[Add-Ons]\r\n[Delete]\r\nalt.dat\r\n..\\..\\boot.ini\r\n\\wurzel.dat\r\n[Add-Ons]\r\n");
    machine.run();
    EXPECT_EQ(machine.os.inUseChecks, (Lines{"C:\\Talvo\\talvo.exe", "C:\\Talvo\\Strecken\\a.str", "C:\\Talvo\\u1.upd",
                                             "C:\\Talvo\\[Delete]", "C:\\Talvo\\alt.dat", "C:\\Talvo\\[Add-Ons]"}));
}

// A file taken after the check fails as any other failure does, and is counted.
TEST(FilesInUse, FileTakenAfterTheCheckIsAFailure)
{
    InUseFixture machine;
    machine.window.onPump(1, [&] {
        machine.os.holdFile("C:\\Talvo\\u1.upd");
        machine.os.holdFile("C:\\Talvo\\alt.dat");
    });
    machine.run();
    const Lines failures = {
        "Kopieren fehlgeschlagen (Datei wird von einem anderen Programm verwendet): D:\\CD\\pakete\\u1.upd -> "
        "C:\\Talvo\\u1.upd",
        "Löschen fehlgeschlagen (Datei wird von einem anderen Programm verwendet): C:\\Talvo\\alt.dat"};
    for (const std::string& failure : failures) {
        EXPECT_NE(std::find(machine.window.log.begin(), machine.window.log.end(), failure), machine.window.log.end())
            << failure;
    }
    EXPECT_EQ(machine.window.log.back(), "Installation mit 2 Fehlern abgeschlossen");
}

}  // namespace
}  // namespace talvo
