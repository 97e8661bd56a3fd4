/*
 * Runs RunInstallation against a fake operating system, window and observer, and checks what it
 * did. The fakes for the system and the window write into one shared trace, so file access,
 * launches, sleeps, log lines, boxes and progress appear in the order they happened. The expected
 * trace of each scenario is put together from small functions, one per stage: the start, the look
 * at the CD, the entries, the add-ons, the ending. A change in the order of calls or in a waiting
 * time therefore shows up in several tests, and usually belongs in one of those functions. State
 * the trace does not show, such as file contents or enabled buttons, is checked separately after
 * the run.
 */
#include "install/InstallationRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformErrors.h"
#include "tests/fake/FakeOsServices.h"
#include "tests/fake/FakeWindow.h"
#include "tests/fake/RecordingObserver.h"
#include "tests/logic/EventsMatch.h"

namespace talvo {
namespace {

using testing::FakeOsServices;
using testing::FakeWindow;
using testing::SameEvents;
using testing::Trace;
using Events = std::vector<std::string>;

// Must lie in the current directory that the fixture sets, D:\CD, because the run finds its script
// through that directory.
const char* const kScript = "D:\\CD\\data.txt";

// Takes the left side by value, so a chain of pieces grows one list. A bare braced list cannot be
// an operand of +, which is why the callers spell out Events{...}.
Events operator+(Events a, const Events& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- pieces of a run's trace -----------------------------------------------------------------

Events Begin(int progressMax)
{
    return {"start off",
            "close off",
            "clear log",
            std::string("open ") + kScript,
            std::string("close ") + kScript,
            std::string("open ") + kScript,
            "progress max " + std::to_string(progressMax),
            "progress 0",
            "step"};
}

// The look's read of the files on the CD (each path with its size, all below one read's block),
// which shows on the progress bar until the bar goes back to the script's lines.
Events CdRead(int progressMax, const std::vector<std::pair<std::string, int>>& files)
{
    int total = 0;
    for (const auto& file : files) {
        total += file.second;
    }
    // The maximum is at least 1, so a CD whose files are all empty gives "progress max 1" rather
    // than 0.
    Events read = {"log Prüfe die Dateien der CD, bitte warten", "progress max " + std::to_string(std::max(total, 1)),
                   "progress 0"};
    int done = 0;
    for (const auto& [path, size] : files) {
        read.push_back("open " + path);
        // Progress is cumulative and an empty file reports none. Sizes 0, 6, 7, 0 give "progress
        // 6" and "progress 13" against a maximum of 13.
        if (size > 0) {
            done += size;
            read.push_back("progress " + std::to_string(done));
        }
        read.push_back("close " + path);
    }
    // Puts the bar back to where the script stood: one line read, hence position 1, with the line
    // count as maximum again.
    return read + Events{"progress max " + std::to_string(progressMax), "progress 1"};
}

// After the folder test: the script read once more by the look before the first change, and the
// record just begun, for what interrupted copies left; then the look reads the CD's files (`read`)
// and finds nothing.
Events UpdatesStart(const std::string& installFolder = "C:\\Talvo", const Events& read = {})
{
    // The record lies in the installation folder, so a run into another folder has a different
    // path in its trace.
    const std::string record = installFolder + "\\TalvoInstall.log";
    // Exactly four events come before the CD read; the test that inserts a message box into this
    // piece counts on that number.
    const Events look = {std::string("open ") + kScript, std::string("close ") + kScript, "open " + record,
                         "close " + record};
    return look + read +
           Events{"step", "log ",       "log Starte Programm-Update, bitte warten",
                  "log ", "sleep 4000", "log Schließen Sie die nach dem Vorgang erscheinende Updatemeldung",
                  "log "};
}

// One search that finds nothing: the titles are tried in this order, and all four appear only if
// none of the first three is found. A hit ends the search early, followed by a pause and a new
// search from the first title.
Events NoUpdaterWindow()
{
    return {"find Setup - Talvo - Der Zugsimulator", "find Update", "find Update Completed", "find Update Progress"};
}

// The add-on manager has its own three titles, searched in the same way: a hit on the second means
// the third is not tried.
Events NoManagerWindow()
{
    return {"find Talvo Add-On-Installation", "find Talvo-Verwaltung", "find Talvoverwaltung"};
}

// Follows each update entry, whether it was copied, failed or was refused; a line that is no entry
// goes without it. Assumes that no updater window is open, so the search passes once.
Events EntryTail()
{
    return Events{"sleep 4000", "pump"} + NoUpdaterWindow() + Events{"pump"};
}

Events NextLine()
{
    return {"step", "pump"};
}

// The updater's windows are searched for once more before the first package, so that no add-on
// starts beside a running updater. This happens even when no package follows.
Events AddOnsStart()
{
    return Events{"log ", "log Starte Add-On-Pakete, bitte warten", "log "} + NoUpdaterWindow();
}

// The pump that comes with reading the package's line is not included; callers put it in front.
// The manager gets the package path and " /s" as arguments and the installation folder as its
// working directory.
Events AddOn(const std::string& installPath, const std::string& package)
{
    return Events{"step", "log Installiere: " + package,
                  "launch " + installPath + "\\TalvoVerwaltung.exe | " + package + " /s | " + installPath, "pump",
                  "sleep 4000"} +
           NoManagerWindow() + Events{"pump"};
}

// A run past its folder test that does not simply complete points to its record.
Events PointToRecord()
{
    return {"log ", "log Protokoll: C:\\Talvo\\TalvoInstall.log"};
}

// The script is closed before the closing lines are logged, so EndOfRun must then be given false.
// Any last line other than the plain one, such as one with an error count, also brings in the
// pointer to the record.
Events Completion(const std::string& last = "Installation abgeschlossen")
{
    const Events pointer = last == "Installation abgeschlossen" ? Events{} : PointToRecord();
    return Events{std::string("close ") + kScript, "progress 0"} + pointer +
           Events{"log --------------------------------", "log ", "log " + last};
}

// Does not close the script: that comes after the box, through EndOfRun(true). An abort after the
// folder test needs PointToRecord in front of this piece.
Events Abort(const char* box = "Talvo-Verzeichnis konnte nicht ermittelt werden. Installation abgebrochen!")
{
    return {"log --------------------------------", "log ", "log Installation abgebrochen",
            std::string("error box [Talvo] ") + box};
}

// Both buttons come back on after a completion and after these aborts. A wrong header or an
// unreadable script never gets this far, and the tests for those must not use this piece.
Events EndOfRun(bool scriptStillOpen)
{
    Events end = scriptStillOpen ? Events{std::string("close ") + kScript} : Events{};
    return end + Events{"start on", "close on", "progress 0"};
}

// Starts each test with an empty CD folder as current directory and a complete installation in
// C:\Talvo; a test adds its script and CD files itself.
class InstallationRunTest : public ::testing::Test {
protected:
    InstallationRunTest()
    {
        os.setCurrentDirectory("D:\\CD");
        os.addFile("C:\\Talvo\\talvo.exe");
        os.addFile("C:\\Talvo\\TalvoUpdate.exe");
        os.addFile("C:\\Talvo\\TalvoVerwaltung.exe");
    }

    void script(const std::string& bytes) { os.addFile(kScript, bytes, true); }

    Events run()
    {
        // Trace and observer start afresh so that a test can run several times and compare each
        // run alone. Files and window state carry over from one run to the next.
        trace.events.clear();
        observer = testing::RecordingObserver();
        RunInstallation(os, window, InstallPath, &observer);
        // Checked after every run made through here, so each ending, including the aborts, has to
        // release the script.
        EXPECT_EQ(os.openScriptHandles(), 0);
        return trace.events;
    }

    // Declared before the two fakes because members are built in this order and both are
    // constructed with the trace.
    Trace trace;
    FakeOsServices os{trace};
    FakeWindow window{trace};
    testing::RecordingObserver observer;
    // Passed to the run as a variable of the fixture, so that a test can change it while a run is
    // still going.
    std::string InstallPath = "C:\\Talvo";
};

// Covers each kind of update entry: a program started from the CD, an update package copied flat
// into the folder and handed to the updater, a file copied with its subfolders, and a line that is
// ignored. Two packages and two deletions follow.
TEST_F(InstallationRunTest, CarriesOutAllThreeSections)
{
    script(
        "[Updates]\r\nsetup.exe\r\npakete\\u1.upd\r\nStrecken\\Nord\\a.str\r\nabc\r\n"
        "[Add-Ons]\r\naddons\\lok.tad\r\n\r\n[Delete]\r\nalt.txt\r\nfehlt.txt\r\n");
    os.addFile("D:\\CD\\setup.exe");
    os.addFile("D:\\CD\\pakete\\u1.upd", "update", true);
    os.addFile("D:\\CD\\Strecken\\Nord\\a.str", "strecke", true);
    os.addFile("D:\\CD\\addons\\lok.tad");
    os.addFile("C:\\Talvo\\alt.txt");
    // The updater shows its progress window 2 s after its start, for 10 s.
    os.onLaunch("C:\\Talvo\\TalvoUpdate.exe", {42, {{"update progress", 2000, 10000}}});
    // The add-on manager's window stays 1 s beyond the run's fixed sleep.
    os.onLaunch("C:\\Talvo\\TalvoVerwaltung.exe", {42, {{"Talvo-Verwaltung", 0, 5000}}});

    // Traced from the updater's start: its window is up from 2 s to 12 s. The first search comes
    // after 6 s + 4 s = 10 s and finds it, the next at 11 s too, and the one at 12 s finds
    // nothing. The title set above in lower case is still found, so case does not matter.
    const Events updaterStillOpen = {"sleep 4000",
                                     "pump",
                                     "find Setup - Talvo - Der Zugsimulator",
                                     "find Update",
                                     "find Update Completed",
                                     "find Update Progress -> found",
                                     "sleep 1000",
                                     "find Setup - Talvo - Der Zugsimulator",
                                     "find Update",
                                     "find Update Completed",
                                     "find Update Progress -> found",
                                     "sleep 1000",
                                     "find Setup - Talvo - Der Zugsimulator",
                                     "find Update",
                                     "find Update Completed",
                                     "find Update Progress",
                                     "pump"};
    // The window is there from 0 to 5 s: found at 4 s and 4.5 s, gone at 5 s. Since it is hit by
    // the second title, the third is tried only in the last round.
    const auto managerStillOpen = [](const std::string& package) {
        return Events{"step",
                      "log Installiere: " + package,
                      "launch C:\\Talvo\\TalvoVerwaltung.exe | " + package + " /s | C:\\Talvo",
                      "pump",
                      "sleep 4000",
                      "find Talvo Add-On-Installation",
                      "find Talvo-Verwaltung -> found",
                      "sleep 500",
                      "find Talvo Add-On-Installation",
                      "find Talvo-Verwaltung -> found",
                      "sleep 500",
                      "find Talvo Add-On-Installation",
                      "find Talvo-Verwaltung",
                      "find Talvoverwaltung",
                      "pump"};
    };
    // Lists files in script order. The line abc, the empty package line and the entries under
    // [Delete] are not read from the CD.
    const Events read = CdRead(11, {{"D:\\CD\\setup.exe", 0},
                                    {"D:\\CD\\pakete\\u1.upd", 6},
                                    {"D:\\CD\\Strecken\\Nord\\a.str", 7},
                                    {"D:\\CD\\addons\\lok.tad", 0}});
    // The script has 11 lines, hence the maximum. The deletion of fehlt.txt fails, yet the run
    // ends with the plain completion line: a file that is already gone does not count as an error.
    const Events expected = Begin(11) + UpdatesStart("C:\\Talvo", read) +
                            Events{"launch D:\\CD\\setup.exe | <none> | C:\\Talvo", "pump", "sleep 15000", "pump"} +
                            EntryTail() + NextLine() +
                            Events{"copy D:\\CD\\pakete\\u1.upd -> C:\\Talvo\\u1.upd",
                                   "writable C:\\Talvo\\u1.upd",
                                   "launch C:\\Talvo\\TalvoUpdate.exe | C:\\Talvo\\u1.upd | C:\\Talvo",
                                   "log ",
                                   "log Starte u1.upd",
                                   "log ",
                                   "pump",
                                   "sleep 6000",
                                   "pump"} +
                            updaterStillOpen + NextLine() +
                            Events{"mkdir C:\\Talvo\\Strecken", "mkdir C:\\Talvo\\Strecken\\Nord",
                                   "copy D:\\CD\\Strecken\\Nord\\a.str -> C:\\Talvo\\Strecken\\Nord\\a.str",
                                   "writable C:\\Talvo\\Strecken\\Nord\\a.str"} +
                            EntryTail() + NextLine() +  // abc: no entry, no waits
                            NextLine() +                // [Add-Ons]
                            AddOnsStart() + Events{"pump"} + managerStillOpen("D:\\CD\\addons\\lok.tad") +
                            Events{"pump"} + managerStillOpen("D:\\CD\\") +  // an empty line is a package too
                            Events{"pump", "delete C:\\Talvo\\alt.txt", "delete C:\\Talvo\\fehlt.txt (failed)"} +
                            Completion() + EndOfRun(false);
    EXPECT_TRUE(SameEvents(run(), expected));

    EXPECT_EQ(window.progressMax, 11);
    EXPECT_TRUE(window.startEnabled);
    EXPECT_TRUE(window.closeEnabled);
    EXPECT_EQ(os.contentOf("C:\\Talvo\\Strecken\\Nord\\a.str"), "strecke");
    EXPECT_FALSE(os.isReadOnly("C:\\Talvo\\u1.upd")) << "copies of read-only CD files stay replaceable";
    EXPECT_FALSE(os.isReadOnly("C:\\Talvo\\Strecken\\Nord\\a.str"));
    EXPECT_FALSE(os.hasFile("C:\\Talvo\\alt.txt"));
    EXPECT_EQ(window.log.back(), "Installation abgeschlossen");
}

TEST_F(InstallationRunTest, CountsAndStepsAsTheScriptGoes)
{
    // 6 lines: the maximum is 6; steps after line 1, line 2, each later update line and each package.
    script("[Updates]\r\na.txt\r\nb.txt\r\n[Add-Ons]\r\n[Delete]\r\nx\r\n");
    os.addFile("D:\\CD\\a.txt");
    os.addFile("D:\\CD\\b.txt");
    int steps = 0;
    for (const std::string& event : run()) {
        // Four steps come from the header, a.txt, b.txt and [Add-Ons]. There is no package, and
        // neither [Delete] nor the line below it moves the bar.
        steps += event == "step" ? 1 : 0;
    }
    EXPECT_EQ(window.progressMax, 6);
    EXPECT_EQ(steps, 4);

    // With no line or just one, the maximum is still 2, whether the run then aborts or completes.
    for (const char* small : {"", "[Updates]", "[Updates]\r\n"}) {
        script(small);
        run();
        EXPECT_EQ(window.progressMax, 2) << '"' << small << '"';
    }
}

// The second line is the [Add-Ons] marker itself, whose step is already in UpdatesStart, so no
// entry wait appears. No line follows the marker, so there is no pump either.
TEST_F(InstallationRunTest, MarkersOnlyRunNothingAndComplete)
{
    script("[Updates]\r\n[Add-Ons]\r\n");
    const Events expected = Begin(2) + UpdatesStart() + AddOnsStart() + Completion() + EndOfRun(false);
    EXPECT_TRUE(SameEvents(run(), expected));
}

TEST_F(InstallationRunTest, ScriptWithoutAddOnsMarkerEndsAfterItsUpdates)
{
    script("[Updates]\r\na.txt\r\n[Delete]\r\nb.txt");
    os.addFile("D:\\CD\\a.txt");
    os.addFile("C:\\Talvo\\b.txt");
    // The look finds both missing on the CD; Weiter runs the script as it stands.
    window.onCancelTryContinueBox = [](const std::string&) { return BoxAnswer::Continue; };
    const Events read = CdRead(4, {{"D:\\CD\\a.txt", 0}});
    const Events lookStart = UpdatesStart("C:\\Talvo", read);
    // Splits UpdatesStart at the point where the box appears: after the look's four script and
    // record events and the whole CD read, but before the step and the first log lines.
    const auto beforeBox = static_cast<std::ptrdiff_t>(4 + read.size());
    const Events expected =
        Begin(4) + Events(lookStart.begin(), lookStart.begin() + beforeBox) +
        Events{
            "cancel try continue box [Talvo] Diese Dateien fehlen auf der CD:\n\nD:\\CD\\[Delete]\nD:\\CD\\b.txt\n"
            "Die CD ist beschädigt oder unvollständig.\n"
            "Legen Sie eine unbeschädigte CD ein, oder kopieren Sie die fehlenden Dateien an ihren Ort.\n\n"
            "„Wiederholen“ prüft noch einmal.\n"
            "„Weiter“ installiert trotzdem; die genannten Dateien bleiben dann unverändert.\n"
            "„Abbrechen“ beendet die Installation, ohne etwas zu ändern.",
            "continue"} +
        Events(lookStart.begin() + beforeBox, lookStart.end()) +
        Events{"copy D:\\CD\\a.txt -> C:\\Talvo\\a.txt", "writable C:\\Talvo\\a.txt"} + EntryTail() + NextLine() +
        Events{"copy D:\\CD\\[Delete] -> C:\\Talvo\\[Delete] (failed)",
               "log Kopieren fehlgeschlagen (Datei nicht gefunden): D:\\CD\\[Delete] -> C:\\Talvo\\[Delete]"} +
        EntryTail() + NextLine() +
        Events{"copy D:\\CD\\b.txt -> C:\\Talvo\\b.txt (failed)",
               "log Kopieren fehlgeschlagen (Datei nicht gefunden): D:\\CD\\b.txt -> C:\\Talvo\\b.txt"} +
        EntryTail() + AddOnsStart() + Completion("Installation mit 2 Fehlern abgeschlossen") + EndOfRun(false);
    EXPECT_TRUE(SameEvents(run(), expected));
    EXPECT_TRUE(os.hasFile("C:\\Talvo\\b.txt")) << "a misplaced marker deletes nothing";
}

// The first line has to match exactly: other case, a trailing space, a bare line feed after it or
// an empty script are all refused. The run stops before the folder test.
TEST_F(InstallationRunTest, WrongHeaderAbortsWithButtonsDisabled)
{
    for (const char* header : {"[updates]\r\n", "[Updates] \r\n", "[Updates]\n[Add-Ons]\n", ""}) {
        script(header);
        const Events expected = Begin(2) + Events{"error box [Talvo] Datei fehlerhaft. Installation abgebrochen!",
                                                  "clear log", std::string("close ") + kScript};
        EXPECT_TRUE(SameEvents(run(), expected)) << header;
        EXPECT_FALSE(window.startEnabled);
        EXPECT_FALSE(window.closeEnabled);
        // The step for the header is the last movement of the bar; this ending does not set it
        // back to 0.
        EXPECT_EQ(window.progressPosition, 1);
        EXPECT_EQ(observer.stops, Events{"Talvo: Datei fehlerhaft. Installation abgebrochen!"});
        EXPECT_TRUE(observer.endings.empty()) << "the log is cleared: it has no last line";
    }
}

// The new folder holds no talvo.exe. The test for it comes before the record is begun, so neither
// the look nor a pointer to the record appears in the trace.
TEST_F(InstallationRunTest, MissingMainExecutableAborts)
{
    InstallPath = "C:\\Anderswo";
    script("[Updates]\r\na.txt\r\n[Add-Ons]\r\n");
    const Events expected = Begin(3) + Abort() + EndOfRun(true);
    EXPECT_TRUE(SameEvents(run(), expected));
}

// The failed start does not end the run at once: the entry's wait, the next line and the start of
// the add-ons section still happen. Only then does it abort, before paket.tad is launched.
TEST_F(InstallationRunTest, NegativeUpdaterResultAbortsBeforeTheAddOns)
{
    script("[Updates]\r\nu.upd\r\n[Add-Ons]\r\npaket.tad\r\n");
    os.addFile("D:\\CD\\u.upd");
    os.addFile("D:\\CD\\paket.tad");
    // The first value is the result of the launch, which the log line repeats as error -5; the
    // empty list means that no window appears.
    os.onLaunch("C:\\Talvo\\TalvoUpdate.exe", {-5, {}});
    // An updater that did not start is not waited for: no 6 s after it.
    const Events expected =
        Begin(4) + UpdatesStart("C:\\Talvo", CdRead(4, {{"D:\\CD\\u.upd", 0}, {"D:\\CD\\paket.tad", 0}})) +
        Events{"copy D:\\CD\\u.upd -> C:\\Talvo\\u.upd",
               "writable C:\\Talvo\\u.upd",
               "launch C:\\Talvo\\TalvoUpdate.exe | C:\\Talvo\\u.upd | C:\\Talvo",
               "log ",
               "log Start fehlgeschlagen (Fehler -5): C:\\Talvo\\TalvoUpdate.exe",
               "log "} +
        EntryTail() + NextLine() + AddOnsStart() + PointToRecord() +
        Abort("TalvoUpdate.exe konnte nicht gestartet werden. Installation abgebrochen!") + EndOfRun(true);
    EXPECT_TRUE(SameEvents(run(), expected));
}

// Folders and file names with spaces are handed over as they are, without quotation marks, and the
// trace is searched for exactly that text.
TEST_F(InstallationRunTest, UnquotedPathsReachTheUpdaterAndManager)
{
    InstallPath = "C:\\Program Files\\Talvo";
    for (const char* program : {"talvo.exe", "TalvoUpdate.exe", "TalvoVerwaltung.exe"}) {
        os.addFile(std::string("C:\\Program Files\\Talvo\\") + program);
    }
    os.setCurrentDirectory("E:\\Meine CD");
    os.addFile("E:\\Meine CD\\data.txt", "[Updates]\r\npakete\\u1.upd\r\n[Add-Ons]\r\nlok 1.tad\r\n");
    os.addFile("E:\\Meine CD\\pakete\\u1.upd");
    os.addFile("E:\\Meine CD\\lok 1.tad");
    const Events events = run();
    // Looks for single events only, so this test does not depend on the waits or on the order of
    // the rest.
    const auto has = [&](const std::string& event) {
        return std::find(events.begin(), events.end(), event) != events.end();
    };
    EXPECT_TRUE(
        has("launch C:\\Program Files\\Talvo\\TalvoUpdate.exe | C:\\Program Files\\Talvo\\u1.upd | "
            "C:\\Program Files\\Talvo"));
    EXPECT_TRUE(
        has("launch C:\\Program Files\\Talvo\\TalvoVerwaltung.exe | E:\\Meine CD\\lok 1.tad /s | "
            "C:\\Program Files\\Talvo"));
}

// Refused are parent steps with either kind of slash, drive paths, a leading backslash and a colon
// in the name. Each is logged and counted, and the run goes on.
TEST_F(InstallationRunTest, RefusesEntriesThatLeaveTheirFolder)
{
    script(
        "[Updates]\r\n..\\boot.ini\r\nC:\\Windows\\x.dll\r\npakete\\../evil.upd\r\n"
        "[Add-Ons]\r\n..\\addon.tad\r\nlok.tad\r\n[Delete]\r\n..\\..\\wichtig.txt\r\n\\wurzel.txt\r\nalt.txt:"
        "strom\r\n");
    // The place that ..\..\wichtig.txt reaches from C:\Talvo, as going up from the root of a drive
    // stays there. The file must survive the run.
    os.addFile("C:\\wichtig.txt");
    os.addFile("D:\\CD\\lok.tad");
    const std::string refused = "log Eintrag übersprungen (unzulässiger Pfad): ";
    // The look at the CD skips refused entries, so only lok.tad is read. Refused updates still
    // have their full wait, while the refused package has just its step and log line. Three
    // updates, one package and three deletions make the 7 errors.
    const Events expected =
        Begin(11) + UpdatesStart("C:\\Talvo", CdRead(11, {{"D:\\CD\\lok.tad", 0}})) + Events{refused + "..\\boot.ini"} +
        EntryTail() + NextLine() + Events{refused + "C:\\Windows\\x.dll"} + EntryTail() + NextLine() +
        Events{refused + "pakete\\../evil.upd"} + EntryTail() + NextLine() + AddOnsStart() +
        Events{"pump", "step", refused + "..\\addon.tad"} + Events{"pump"} + AddOn("C:\\Talvo", "D:\\CD\\lok.tad") +
        Events{"pump", refused + "..\\..\\wichtig.txt", refused + "\\wurzel.txt", refused + "alt.txt:strom"} +
        Completion("Installation mit 7 Fehlern abgeschlossen") + EndOfRun(false);
    EXPECT_TRUE(SameEvents(run(), expected));
    EXPECT_TRUE(os.hasFile("C:\\wichtig.txt"));
}

// One way for the script to fail: the name becomes the end of the test's name, and the text must
// equal the error's message exactly.
struct ScriptErrorCase {
    const char* name;
    // Runs on the fixture's own system before the installation starts, as the cases need different
    // preparation.
    std::function<void(FakeOsServices&)> arrange;
    const char* text;
};

class ScriptErrorTest : public InstallationRunTest, public ::testing::WithParamInterface<ScriptErrorCase> {};

// A script that cannot be opened or read ends the click with the platform's error, the script
// closed and both buttons still disabled.
TEST_P(ScriptErrorTest, RaisesWithTheSystemsTextAndClosesTheScript)
{
    // The run is called directly here and not through run(), because the exception has to be
    // caught and there is no trace to compare.
    GetParam().arrange(os);
    try {
        RunInstallation(os, window, InstallPath);
        ADD_FAILURE() << "no InOutError";
    } catch (const InOutError& error) {
        EXPECT_STREQ(error.what(), GetParam().text);
    }
    EXPECT_EQ(os.openScriptHandles(), 0);
    EXPECT_FALSE(window.startEnabled);
    EXPECT_FALSE(window.closeEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ScriptErrorTest,
    ::testing::Values(
        ScriptErrorCase{"Missing", [](FakeOsServices& os) { os.addDirectory("D:\\CD"); }, "Datei nicht gefunden"},
        ScriptErrorCase{"HeldOpenForWriting",
                        [](FakeOsServices& os) {
                            os.addFile(kScript, "[Updates]\r\n", true);
                            os.failOpen(kScript, 32);
                        },
                        "E/A-Fehler 32"},
        ScriptErrorCase{"ReadFailsMidRun",
                        [](FakeOsServices& os) {
                            // The second line is over 300000 characters long, so the failure after
                            // 200000 bytes falls in the middle of a line.
                            os.addFile(kScript, "[Updates]\r\n" + std::string(300000, 'x') + ".txt\r\n[Add-Ons]\r\n",
                                       true);
                            os.failReadAfter(kScript, 200000, 23);
                        },
                        "E/A-Fehler 23"}),
    [](const ::testing::TestParamInfo<ScriptErrorCase>& param) { return std::string(param.param.name); });

// Handling window messages can start a second run inside the first. The inner one has to complete
// by itself, and the outer one then goes on with the folder as it now is: a.txt went to C:\Talvo,
// b.txt goes to E:\Neu.
TEST_F(InstallationRunTest, SecondRunDuringAPumpUsesTheNewFolder)
{
    script("[Updates]\r\na.txt\r\nb.txt\r\n[Add-Ons]\r\n");
    os.addFile("D:\\CD\\a.txt");
    os.addFile("D:\\CD\\b.txt");
    os.addFile("E:\\Neu\\talvo.exe");
    int openDuringNestedRun = 0;
    // In the first run's second pump, a folder choice changes the folder and Start is pressed.
    window.onPump(1, [&] {
        InstallPath = "E:\\Neu";
        RunInstallation(os, window, InstallPath);
        // Taken right after the inner run returns: it has closed its own script, so the one still
        // open is the outer run's.
        openDuringNestedRun = os.openScriptHandles();
    });
    const auto copied = [](const std::string& name, const std::string& folder) {
        return Events{"copy D:\\CD\\" + name + " -> " + folder + "\\" + name, "writable " + folder + "\\" + name};
    };
    const Events read = CdRead(4, {{"D:\\CD\\a.txt", 0}, {"D:\\CD\\b.txt", 0}});
    const Events nested = Begin(4) + UpdatesStart("E:\\Neu", read) + copied("a.txt", "E:\\Neu") + EntryTail() +
                          NextLine() + copied("b.txt", "E:\\Neu") + EntryTail() + NextLine() + AddOnsStart() +
                          Completion() + EndOfRun(false);
    // The wait after a.txt is written out instead of using EntryTail, because the inner run's
    // whole trace falls between its first pump and its window search.
    const Events expected = Begin(4) + UpdatesStart("C:\\Talvo", read) + copied("a.txt", "C:\\Talvo") +
                            Events{"sleep 4000", "pump"} + nested + NoUpdaterWindow() + Events{"pump"} + NextLine() +
                            copied("b.txt", "E:\\Neu") + EntryTail() + NextLine() + AddOnsStart() + Completion() +
                            EndOfRun(false);
    EXPECT_TRUE(SameEvents(run(), expected));
    EXPECT_EQ(openDuringNestedRun, 1) << "the first run still holds its script";
    // The inner run has already switched the buttons on, and the outer one does so again at its
    // own end.
    EXPECT_TRUE(window.startEnabled);
}

}  // namespace
}  // namespace talvo
