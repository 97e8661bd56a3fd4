// What a run does when the system fails it, or when its installation folder goes wrong under it.
#include "install/InstallationRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/PlatformErrors.h"
#include "tests/fake/FakeOsServices.h"
#include "tests/fake/FakeWindow.h"
#include "tests/fake/RecordingObserver.h"

namespace talvo {
namespace {

using testing::FakeOsServices;
using testing::FakeWindow;
using testing::FileOptions;
using testing::RecordingObserver;
using testing::Trace;
using Lines = std::vector<std::string>;

// Lies in the current directory that RunFixture sets. The fixture itself writes no script: each
// test adds its own before the run.
const char* const kScript = "D:\\CD\\data.txt";
const char* const kAborted = "Installation abgebrochen";
const char* const kCompleted = "Installation abgeschlossen";
const char* const kAbortBox = "Talvo: Talvo-Verzeichnis konnte nicht ermittelt werden. Installation abgebrochen!";

// One installation in C:\Talvo and one CD in D:\CD on a faked system, with helpers that reduce the
// window's log and the trace to what the tests compare. Tests build a new one for each case, so
// that no file, log line or event carries over.
class RunFixture {
public:
    RunFixture()
    {
        os.setCurrentDirectory("D:\\CD");
        for (const char* program : {"talvo.exe", "TalvoUpdate.exe", "TalvoVerwaltung.exe"}) {
            os.addFile(std::string("C:\\Talvo\\") + program);
        }
        // What lies outside the installation folder and must never be touched.
        os.addFile("C:\\victim.txt", "fremd");
        os.addFile("D:\\victim.txt", "fremd");
        os.addFile("E:\\Falsch\\victim.txt", "fremd");
        // These runs show the run's own failure lines: the user goes on past the look's box.
        window.onCancelTryContinueBox = [](const std::string&) { return BoxAnswer::Continue; };
    }

    // Clears the trace and the observer first, so that events from setting up files are not taken
    // for the run's and indexes into the trace count from its start. InstallPath goes in as the
    // member itself: a test that changes it in a pump changes it for the run under way.
    void run()
    {
        trace.events.clear();
        observer = RecordingObserver();
        RunInstallation(os, window, InstallPath, &observer);
        // However the run ended, the script must be closed again.
        EXPECT_EQ(os.openScriptHandles(), 0);
    }

    // Picks the failure lines by their two forms: " fehlgeschlagen (" anywhere in the line, or
    // "Eintrag übersprungen" at its start. The closing line, such as "Installation mit 1 Fehler
    // abgeschlossen", matches neither and is compared separately.
    Lines problemLines() const
    {
        Lines lines;
        std::copy_if(window.log.begin(), window.log.end(), std::back_inserter(lines), [](const std::string& line) {
            return line.find(" fehlgeschlagen (") != std::string::npos || line.rfind("Eintrag übersprungen", 0) == 0;
        });
        return lines;
    }

    // Lists the files handed to the shell, in order, including those whose start then failed: the
    // trace notes the attempt. A path refused for its length does not appear, which is how the
    // tests tell the two apart.
    Lines launches() const
    {
        Lines files;
        for (const std::string& event : trace.events) {
            if (event.rfind("launch ", 0) == 0) {
                // "launch " has 7 characters and the file ends at " | ", so the length is the
                // separator's position less 7.
                files.push_back(event.substr(7, event.find(" | ") - 7));
            }
        }
        return files;
    }

    // Tells whether a file was copied or deleted, a program launched or a folder made from the
    // given index of the trace on. 0 covers the whole run; an index noted in a pump covers what
    // came after it. Other events, such as progress, do not count.
    bool touchedAfter(std::size_t event) const
    {
        return std::any_of(trace.events.begin() + static_cast<std::ptrdiff_t>(event), trace.events.end(),
                           [](const std::string& e) {
                               return e.rfind("copy ", 0) == 0 || e.rfind("delete ", 0) == 0 ||
                                      e.rfind("launch ", 0) == 0 || e.rfind("mkdir ", 0) == 0;
                           });
    }

    // Must stay ahead of os and window, which are constructed with it.
    Trace trace;
    FakeOsServices os{trace};
    FakeWindow window{trace};
    RecordingObserver observer;
    std::string InstallPath = "C:\\Talvo";
};

// A run with one thing gone wrong and all that the user and the observer should learn of it. The
// last members have defaults, so that a row names them only where files or message boxes matter.
struct FailureCase {
    const char* name;
    // Null where arrange writes the script itself, because its text is computed.
    const char* script;
    // Called after the script is written and before the run, so it can add, remove or break
    // anything the run will meet.
    std::function<void(FakeOsServices&)> arrange;
    // The exact failure lines in the order of the log; empty when the run must count no failure.
    Lines failures;
    const char* lastLine;
    Lines launched;
    // The files of the installation afterwards, with their contents.
    std::map<std::string, std::string> installed = {};
    // The texts of the boxes that stop a run; a failure that is merely counted shows none.
    Lines boxes = {};
};

// One row per way a step can fail; with no failure the run is unchanged.
TEST(InstallationRunFailures, AreLoggedAndCounted)
{
    const std::string longFolder(250, 'n');
    const std::vector<FailureCase> cases = {
        {"missing source",
         "[Updates]\r\na.str\r\n[Add-Ons]\r\n",
         [](FakeOsServices&) {},
         {"Kopieren fehlgeschlagen (Datei nicht gefunden): D:\\CD\\a.str -> C:\\Talvo\\a.str"},
         "Installation mit 1 Fehler abgeschlossen",
         {}},
        // The system names a missing folder; the player reads a missing file, as above.
        {"missing source folder",
         "[Updates]\r\nStrecken\\a.str\r\n[Add-Ons]\r\n",
         [](FakeOsServices&) {},
         {"Kopieren fehlgeschlagen (Datei nicht gefunden): D:\\CD\\Strecken\\a.str -> C:\\Talvo\\Strecken\\a.str"},
         "Installation mit 1 Fehler abgeschlossen",
         {}},
        // What earlier CDs left read-only or hidden is replaced.
        {"read-only target",
         "[Updates]\r\na.str\r\n[Add-Ons]\r\n",
         [](FakeOsServices& os) {
             // The third argument makes the file read-only, on the CD as well as in the
             // installation: neither may keep the new contents from landing.
             os.addFile("D:\\CD\\a.str", "neu", true);
             os.addFile("C:\\Talvo\\a.str", "alt", true);
         },
         {},
         kCompleted,
         {},
         {{"C:/TALVO/A.STR", "neu"}}},
        {"hidden target",
         "[Updates]\r\na.str\r\n[Add-Ons]\r\n",
         [](FakeOsServices& os) {
             os.addFile("D:\\CD\\a.str", "neu");
             // Hidden but not read-only, so that this row tests the one attribute alone.
             os.addFile("C:\\Talvo\\a.str", "alt", FileOptions{false, true});
         },
         {},
         kCompleted,
         {},
         {{"C:/TALVO/A.STR", "neu"}}},
        {"refused entry",
         "[Updates]\r\n..\\Windows\\win.ini\r\n[Add-Ons]\r\n",
         [](FakeOsServices&) {},
         {"Eintrag übersprungen (unzulässiger Pfad): ..\\Windows\\win.ini"},
         "Installation mit 1 Fehler abgeschlossen",
         {}},
        {"target too long",
         nullptr,
         [&](FakeOsServices& os) {
             os.addFile("D:\\CD\\data.txt", "[Updates]\r\n" + longFolder + "\\a.str\r\n[Add-Ons]\r\n", true);
             os.addFile("D:\\CD\\" + longFolder + "\\a.str");
         },
         {"Kopieren fehlgeschlagen (Pfad zu lang): " + ("D:\\CD\\" + longFolder).substr(0, 200) + "… -> " +
          ("C:\\Talvo\\" + longFolder).substr(0, 200) + "…"},
         "Installation mit 1 Fehler abgeschlossen",
         {}},
        {"copy fails halfway",
         "[Updates]\r\na.str\r\n[Add-Ons]\r\n",
         [](FakeOsServices& os) {
             os.addFile("D:\\CD\\a.str", "neu");
             os.addFile("C:\\Talvo\\a.str", "alt");
             // The copy ends with error 112, disk full. The old file must come through whole:
             // "alt" is expected afterwards, neither "neu" nor a part of it.
             os.failCopyTo("C:\\Talvo\\a.str", 112);
         },
         {"Kopieren fehlgeschlagen (Datenträger voll): D:\\CD\\a.str -> C:\\Talvo\\a.str"},
         "Installation mit 1 Fehler abgeschlossen",
         {},
         {{"C:/TALVO/A.STR", "alt"}}},
        // A volume mounted as a folder of the installation fills up: what fits lands, the copy that
        // does not fit fails and leaves the old file, and what comes after lands again.
        {"volume full",
         "[Updates]\r\nDaten\\klein.dat\r\nDaten\\gross.dat\r\nDaten\\danach.dat\r\n[Add-Ons]\r\n",
         [](FakeOsServices& os) {
             // 262,144 bytes hold the small files and the old gross.dat of 10,000. The new one of
             // 1,000,000 would not fit even on the empty volume, so removing the old file first
             // could not help and would only lose it.
             os.addVolume("C:\\Talvo\\Daten", 256 * 1024);
             os.addFile("C:\\Talvo\\Daten\\gross.dat", "alt");
             os.setFileSize("C:\\Talvo\\Daten\\gross.dat", 10000);
             for (const char* name : {"klein.dat", "gross.dat", "danach.dat"}) {
                 os.addFile(std::string("D:\\CD\\Daten\\") + name, "neu");
             }
             os.setFileSize("D:\\CD\\Daten\\gross.dat", 1000000);
         },
         {"Kopieren fehlgeschlagen (Datenträger voll): D:\\CD\\Daten\\gross.dat -> C:\\Talvo\\Daten\\gross.dat"},
         "Installation mit 1 Fehler abgeschlossen",
         {},
         {{"C:/TALVO/DATEN/KLEIN.DAT", "neu"},
          {"C:/TALVO/DATEN/GROSS.DAT", "alt"},
          {"C:/TALVO/DATEN/DANACH.DAT", "neu"}},
         {}},
        {"file to delete refused",
         "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\nalt.dat\r\n",
         [](FakeOsServices& os) {
             os.addFile("C:\\Talvo\\alt.dat", "alt", true);
             // The refusal is counted and the file stays, but the run goes on to its normal end: a
             // failed delete is no reason to abort.
             os.failDelete("C:\\Talvo\\alt.dat", kErrorAccessDenied);
         },
         {"Löschen fehlgeschlagen (Zugriff verweigert): C:\\Talvo\\alt.dat"},
         "Installation mit 1 Fehler abgeschlossen",
         {},
         {{"C:/TALVO/ALT.DAT", "alt"}}},
        {"absent file to delete",
         "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\nfehlt.dat\r\nfehlt\\x.dat\r\n",
         [](FakeOsServices&) {},
         {},
         kCompleted,
         {}},
        {"updater missing",
         "[Updates]\r\nu1.upd\r\n[Add-Ons]\r\naddon.tad\r\n",
         [](FakeOsServices& os) {
             os.addFile("D:\\CD\\u1.upd");
             // The updater's start is attempted and fails, and that ends the run: addon.tad is not
             // handed to the manager, although TalvoVerwaltung.exe is there. The row below shows
             // the difference for add-ons.
             os.removeTree("C:\\Talvo\\TalvoUpdate.exe");
         },
         {"Start fehlgeschlagen (Datei nicht gefunden): C:\\Talvo\\TalvoUpdate.exe"},
         kAborted,
         {"C:\\Talvo\\TalvoUpdate.exe"},
         {},
         {"Talvo: TalvoUpdate.exe konnte nicht gestartet werden. Installation abgebrochen!"}},
        {"package not copied: no updater for it",
         "[Updates]\r\nu1.upd\r\n[Add-Ons]\r\n",
         [](FakeOsServices&) {},
         {"Kopieren fehlgeschlagen (Datei nicht gefunden): D:\\CD\\u1.upd -> C:\\Talvo\\u1.upd"},
         "Installation mit 1 Fehler abgeschlossen",
         {}},
        {"add-on manager missing",
         "[Updates]\r\n[Add-Ons]\r\na.tad\r\nb.tad\r\n",
         [](FakeOsServices& os) {
             // Without the manager each add-on fails by itself and the run goes on: two entries
             // make two attempts, two lines and the plural "2 Fehlern" at the end.
             os.removeTree("C:\\Talvo\\TalvoVerwaltung.exe");
             os.addFile("D:\\CD\\a.tad");
             os.addFile("D:\\CD\\b.tad");
         },
         {"Start fehlgeschlagen (Datei nicht gefunden): C:\\Talvo\\TalvoVerwaltung.exe",
          "Start fehlgeschlagen (Datei nicht gefunden): C:\\Talvo\\TalvoVerwaltung.exe"},
         "Installation mit 2 Fehlern abgeschlossen",
         {"C:\\Talvo\\TalvoVerwaltung.exe", "C:\\Talvo\\TalvoVerwaltung.exe"}},
        {"program path too long for the shell",
         nullptr,
         [](FakeOsServices& os) {
             const std::string program = std::string(1000, 'c') + ".exe";
             os.addFile("D:\\CD\\data.txt", "[Updates]\r\n" + program + "\r\n[Add-Ons]\r\n", true);
             os.addFile("D:\\CD\\" + program);
         },
         {"Start fehlgeschlagen (Pfad zu lang): D:\\CD\\" + std::string(194, 'c') + "…"},
         "Installation mit 1 Fehler abgeschlossen",
         {}},
        {"program entry missing",
         "[Updates]\r\nsetup.exe\r\n[Add-Ons]\r\n",
         [](FakeOsServices&) {},
         {"Start fehlgeschlagen (Datei nicht gefunden): D:\\CD\\setup.exe"},
         "Installation mit 1 Fehler abgeschlossen",
         {"D:\\CD\\setup.exe"}},
    };
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.name);
        RunFixture fixture;
        if (row.script != nullptr) {
            // Before arrange, which may depend on the script or replace it.
            fixture.os.addFile(kScript, row.script, true);
        }
        row.arrange(fixture.os);
        fixture.run();
        EXPECT_EQ(fixture.problemLines(), row.failures);
        // ASSERT, since back() on an empty log is undefined.
        ASSERT_FALSE(fixture.window.log.empty());
        EXPECT_EQ(fixture.window.log.back(), row.lastLine);
        EXPECT_EQ(fixture.launches(), row.launched);
        // The observer hears every failure the log shows, and the run's end.
        EXPECT_EQ(fixture.observer.loggedProblems, row.failures);
        EXPECT_EQ(fixture.observer.launched, row.launched);
        EXPECT_EQ(fixture.observer.endings, Lines{row.lastLine});
        EXPECT_EQ(fixture.observer.stops, row.boxes);
        for (const auto& [path, content] : row.installed) {
            // A missing file yields an empty text from the map's operator[], which differs from
            // the expected contents and so fails the check. The keys are written in capitals with
            // forward slashes.
            EXPECT_EQ(fixture.os.files()[path], content) << path;
        }
        // The buttons come back after failures and after an abort, or the user could neither try
        // again nor close the window.
        EXPECT_TRUE(fixture.window.startEnabled);
        EXPECT_TRUE(fixture.window.closeEnabled);
    }
}

// The updater's and the manager's paths grow with the installation folder's, and an add-on's
// with the CD's: none that is too long reaches the shell, and an updater not started stops the run.
TEST(InstallationRunFailures, LaunchPathsTooLongAreNotStarted)
{
    RunFixture fixture;
    // talvo.exe still fits in this folder, TalvoUpdate.exe and TalvoVerwaltung.exe do not.
    fixture.InstallPath = "C:\\" + std::string(245, 't');
    fixture.os.addFile(fixture.InstallPath + "\\talvo.exe");
    fixture.os.addFile(kScript, "[Updates]\r\nu1.upd\r\n[Add-Ons]\r\n", true);
    fixture.os.addFile("D:\\CD\\u1.upd");
    fixture.run();
    EXPECT_EQ(fixture.launches(), Lines{});
    EXPECT_EQ(fixture.problemLines(), Lines{"Start fehlgeschlagen (Pfad zu lang): " +
                                            (fixture.InstallPath + "\\TalvoUpdate.exe").substr(0, 200) + "…"});
    EXPECT_EQ(fixture.window.log.back(), kAborted);

    RunFixture addOn;
    const std::string package = std::string(300, 'p') + ".tad";
    addOn.os.addFile(kScript, "[Updates]\r\n[Add-Ons]\r\n" + package + "\r\n", true);
    addOn.run();
    EXPECT_EQ(addOn.launches(), Lines{});
    EXPECT_EQ(addOn.problemLines(),
              Lines{"Start fehlgeschlagen (Pfad zu lang): " + ("D:\\CD\\" + package).substr(0, 200) + "…"});
    EXPECT_EQ(addOn.window.log.back(), "Installation mit 1 Fehler abgeschlossen");
}

// One entry that must be refused, in the section its script puts it in.
struct RefusedCase {
    const char* name;
    std::string script;
    // Control bytes and NULs appear as a question mark; other characters stay as written.
    std::string shown;  // the entry as the refused line shows it
};

// An entry of any section that names no file Windows can hold, or that leaves its folder, is
// refused before anything is done with it: a NUL ends the system's text, so "keep.dat<NUL>.old"
// would delete keep.dat and "evil.bat<NUL>.exe" start a batch file.
TEST(InstallationRunFailures, UnsafeEntriesOfEverySectionAreRefused)
{
    using namespace std::string_literals;
    // Openings that lead up to the section under test. A row that starts from this one has to add
    // [Add-Ons] itself after its entry.
    const std::string updates = "[Updates]\r\n";
    const std::string addOns = "[Updates]\r\n[Add-Ons]\r\n";
    const std::string deletes = "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\n";
    // Rows with a NUL need the s suffix: a plain literal would be taken as a C string and end at
    // the NUL, so that the script lost its rest and the test its point.
    const std::vector<RefusedCase> cases = {
        {"program outside the CD", updates + "..\\Outside\\evil.exe\r\n[Add-Ons]\r\n", "..\\Outside\\evil.exe"},
        {"program cut by a NUL", updates + "evil.bat\0.exe\r\n[Add-Ons]\r\n"s, "evil.bat?.exe"},
        {"package outside the CD", updates + "..\\Outside\\secret.upd\r\n[Add-Ons]\r\n", "..\\Outside\\secret.upd"},
        {"package with a wildcard", updates + "pakete\\*.upd\r\n[Add-Ons]\r\n", "pakete\\*.upd"},
        {"file with a pipe", updates + "a|b.str\r\n[Add-Ons]\r\n", "a|b.str"},
        {"file with a tab", updates + "Strecken\\\ta.str\r\n[Add-Ons]\r\n", "Strecken\\?a.str"},
        {"add-on outside the CD", addOns + "..\\Outside\\lok.tad\r\n", "..\\Outside\\lok.tad"},
        {"add-on with a quote", addOns + "lok\" /x.tad\r\n", "lok\" /x.tad"},
        {"delete cut by a NUL", deletes + "keep.dat\0.old\r\n"s, "keep.dat?.old"},
        {"delete with a wildcard", deletes + "*.dat\r\n", "*.dat"},
        {"delete outside, with a NUL", deletes + "..\\a\0b\r\n"s, "..\\a?b"},
        {"delete with control bytes", deletes + "alt\x08\x1F.dat\r\n", "alt??.dat"},
    };
    for (const RefusedCase& row : cases) {
        SCOPED_TRACE(row.name);
        RunFixture fixture;
        fixture.os.addFile(kScript, row.script, true);
        // What each entry would reach if it were carried out: the targets outside the CD, evil.bat
        // and keep.dat for the names cut at the NUL, and a file for each wildcard to match.
        // Without them a wrong step might pass unnoticed for want of a file.
        for (const char* file :
             {"D:\\Outside\\evil.exe", "D:\\Outside\\secret.upd", "D:\\Outside\\lok.tad", "D:\\CD\\evil.bat",
              "D:\\CD\\pakete\\a.upd", "C:\\Talvo\\keep.dat", "C:\\Talvo\\a.dat"}) {
            fixture.os.addFile(file, "da");
        }
        // Taken once everything is set up. The run adds its own record, which is why the
        // comparison below leaves out TalvoInstall.log.
        const auto before = fixture.os.files();
        fixture.run();
        EXPECT_EQ(fixture.launches(), Lines{});
        // Index 0 covers the whole run. This also catches a step that was tried and failed, which
        // the comparison of files could not show.
        EXPECT_FALSE(fixture.touchedAfter(0));
        EXPECT_EQ(fixture.os.filesExcept("C:\\Talvo\\TalvoInstall.log"), before);
        const Lines& log = fixture.window.log;
        EXPECT_NE(std::find(log.begin(), log.end(), "Eintrag übersprungen (unzulässiger Pfad): " + row.shown),
                  log.end());
        // A NUL would end the text in a window's control and hide the rest of the line.
        for (const std::string& line : log) {
            EXPECT_EQ(line.find('\0'), std::string::npos) << line;
        }
        // Exactly one error: refusing the entry must count once and neither stop the run nor cause
        // a second failure.
        EXPECT_EQ(log.back(), "Installation mit 1 Fehler abgeschlossen");
    }
}

// Folders made for a copy that then fails would be left behind empty; those that were there
// before stay, and so does one that holds something.
TEST(InstallationRunFailures, FailedCopyRemovesTheFoldersItCreated)
{
    RunFixture fixture;
    // Exists before the run, so it must survive the clean-up of the folders made below it.
    fixture.os.addDirectory("C:\\Talvo\\Strecken");
    const std::string deep = "a\\a\\a\\a\\a\\x.str";
    // The first entry has no file on the CD, the second has one but its copy runs into a full
    // disk. Both ways of failing have to clean up, hence two failure lines.
    fixture.os.addFile(kScript, "[Updates]\r\nStrecken\\Neu\\Tief\\x.str\r\n" + deep + "\r\n[Add-Ons]\r\n", true);
    fixture.os.addFile("D:\\CD\\" + deep);
    fixture.os.failCopyTo("C:\\Talvo\\" + deep, 112);
    fixture.run();
    EXPECT_EQ(fixture.problemLines().size(), 2u);
    EXPECT_TRUE(fixture.os.hasDirectory("C:\\Talvo\\Strecken"));
    EXPECT_FALSE(fixture.os.hasDirectory("C:\\Talvo\\Strecken\\Neu"));
    // All five nested folders were made for this one copy, so the outermost goes too.
    EXPECT_FALSE(fixture.os.hasDirectory("C:\\Talvo\\a"));
    const auto& events = fixture.trace.events;
    const auto removal = std::find(events.begin(), events.end(), "rmdir C:\\Talvo\\Strecken\\Neu\\Tief");
    ASSERT_NE(removal, events.end());
    // Windows removes only empty folders, so Tief has to go before Neu can.
    EXPECT_EQ(*std::next(removal), "rmdir C:\\Talvo\\Strecken\\Neu") << "innermost first";

    // A folder that another program filled meanwhile stays, with the folders around it.
    RunFixture filled;
    filled.os.addFile(kScript, "[Updates]\r\nNeu\\Tief\\x.str\r\n[Add-Ons]\r\n", true);
    filled.os.addFile("D:\\CD\\Neu\\Tief\\x.str");
    filled.os.failCopyTo("C:\\Talvo\\Neu\\Tief\\x.str", 112);
    filled.window.onPump(1, [] {});
    filled.os.addFile("C:\\Talvo\\Neu\\fremd.txt");
    filled.run();
    EXPECT_TRUE(filled.os.hasFile("C:\\Talvo\\Neu\\fremd.txt"));
}

// A delete section of many quick entries, and the check for files in use before it, let the
// window answer sent messages every 50 ms of the clock, between two entries, and at no other time:
// the window promises an answer every 100 ms, and showing the log's new lines takes time as well.
TEST(InstallationRunFailures, LongSectionsAnswerSentMessagesEvery50Ms)
{
    // Makes each check and each delete cost 30 ms of the virtual clock, so that the intervals come
    // out the same on every machine.
    class SlowSystem : public FakeOsServices {
    public:
        using FakeOsServices::FakeOsServices;
        bool fileInUse(const std::string& path) override
        {
            advance(30);
            return FakeOsServices::fileInUse(path);
        }
        FileResult deleteFile(const std::string& path) override
        {
            advance(30);
            return FakeOsServices::deleteFile(path);
        }
    };
    Trace trace;
    SlowSystem os(trace);
    FakeWindow window(trace);
    os.setCurrentDirectory("D:\\CD");
    os.addFile("C:\\Talvo\\talvo.exe");
    std::string script = "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\n";
    // None of these files exists. The deletes count as no failure but still take their 30 ms each.
    for (int i = 0; i < 12; ++i) {
        script += "fehlt" + std::to_string(i) + ".dat\r\n";
    }
    os.addFile(kScript, script, true);
    RunInstallation(os, window, "C:\\Talvo");

    // Reduces the trace to a letter per delete and per answer. Everything else is left out, so the
    // text shows just how the two alternate.
    std::string pattern;
    for (const std::string& event : trace.events) {
        if (event.rfind("delete ", 0) == 0) {
            pattern += 'd';
        } else if (event == "answer sent messages") {
            pattern += 'a';
        }
    }
    // 30 ms a check or a delete: talvo.exe and the twelve files are checked first, then the third
    // delete begins 60 ms after the pump before the section.
    EXPECT_EQ(pattern, "aaaaaaddaddaddaddaddadd");
}

// A way in which the installation folder goes wrong during a run. The function gets the whole
// fixture, since it changes either InstallPath or the files.
struct FolderCase {
    const char* name;
    // Done in the first pump, after the first file has been copied.
    std::function<void(RunFixture&)> duringPump;
};

// A kind of step that comes next once the folder has gone wrong.
struct StepCase {
    const char* kind;
    // What follows the first file in the script: the step that must not be carried out.
    const char* script;
};

// A folder choice in a pump, or another program, can take the installation folder away under the
// run before any kind of step: it stops there, instead of acting on the drive's root or on a
// wrong folder.
TEST(InstallationRunFailures, FolderThatStopsBeingValidAbortsTheRun)
{
    // E:\Falsch exists and holds a file, but no talvo.exe; E:\Neu in the next test has one and is
    // accepted. Existing alone does not make a folder valid.
    const std::vector<FolderCase> folders = {
        {"becomes empty (cancelled choice)", [](RunFixture& f) { f.InstallPath = ""; }},
        {"becomes a wrong folder", [](RunFixture& f) { f.InstallPath = "E:\\Falsch"; }},
        {"vanishes", [](RunFixture& f) { f.os.removeTree("C:\\Talvo"); }},
    };
    // The delete names victim.txt, which the fixture put in the roots of C: and D: and in
    // E:\Falsch. Joined to an empty or wrong folder it would hit one of them, and the comparison
    // of the files outside would show it.
    const std::vector<StepCase> steps = {
        {"program", "setup.exe\r\n[Add-Ons]\r\n"},
        {"update package", "u1.upd\r\n[Add-Ons]\r\n"},
        {"file", "sub\\b.txt\r\n[Add-Ons]\r\n"},
        {"add-on", "[Add-Ons]\r\nx.tad\r\n"},
        {"delete", "[Add-Ons]\r\n[Delete]\r\nvictim.txt\r\n"},
    };
    for (const FolderCase& folder : folders) {
        for (const StepCase& step : steps) {
            SCOPED_TRACE(std::string(folder.name) + ", before the " + step.kind);
            RunFixture fixture;
            // a.txt comes first so that a copy and its pump happen while the folder is still
            // valid.
            fixture.os.addFile(kScript, std::string("[Updates]\r\na.txt\r\n") + step.script, true);
            // Every source is there, so nothing but the folder can keep the step from being
            // carried out.
            for (const char* file : {"a.txt", "sub\\b.txt", "setup.exe", "u1.upd", "x.tad"}) {
                fixture.os.addFile(std::string("D:\\CD\\") + file);
            }
            std::size_t eventsAtPump = 0;
            fixture.window.onPump(1, [&] {
                folder.duringPump(fixture);
                // Noted after the change, so that events caused by the change itself are not
                // charged to the run.
                eventsAtPump = fixture.trace.events.size();
            });
            // The files outside C:\Talvo. Those inside may differ: a.txt has been copied there,
            // and one of the cases removes the whole tree.
            const auto outside = [&] {
                auto files = fixture.os.files();
                for (auto it = files.begin(); it != files.end();) {
                    // erase returns the following element, which is why the loop's header has no
                    // increment; going on from the erased iterator would be undefined.
                    it = it->first.rfind("C:/TALVO/", 0) == 0 ? files.erase(it) : std::next(it);
                }
                return files;
            };
            const auto before = outside();
            fixture.run();

            // Also proves that the pump came at all: were the index still 0, the next check would
            // cover the first file's copy as well.
            EXPECT_GT(eventsAtPump, 0u) << "the first file was copied before the folder went wrong";
            EXPECT_FALSE(fixture.touchedAfter(eventsAtPump)) << "nothing done after the folder went wrong";
            EXPECT_EQ(outside(), before);
            EXPECT_EQ(fixture.window.log.back(), kAborted);
            // One box and no more: the abort is announced once, whatever step was next.
            EXPECT_EQ(fixture.observer.stops, Lines{kAbortBox});
            // Resetting the bar is the last thing the run does, after the abort has been logged.
            EXPECT_EQ(fixture.trace.events.back(), "progress 0");
            EXPECT_TRUE(fixture.window.startEnabled);
        }
    }
}

// The folder is looked up again for each file and not fixed at the start: with the change in the
// first pump, a.txt lands in C:\Talvo and b.txt in E:\Neu, and the run completes normally.
TEST(InstallationRunFailures, ValidFolderChosenDuringARunStillCounts)
{
    RunFixture fixture;
    fixture.os.addFile(kScript, "[Updates]\r\na.txt\r\nb.txt\r\n[Add-Ons]\r\n", true);
    fixture.os.addFile("D:\\CD\\a.txt");
    fixture.os.addFile("D:\\CD\\b.txt");
    fixture.os.addFile("E:\\Neu\\talvo.exe");
    fixture.window.onPump(1, [&] { fixture.InstallPath = "E:\\Neu"; });
    fixture.run();
    EXPECT_TRUE(fixture.os.hasFile("C:\\Talvo\\a.txt"));
    EXPECT_TRUE(fixture.os.hasFile("E:\\Neu\\b.txt"));
    EXPECT_EQ(fixture.window.log.back(), kCompleted);
}

TEST(InstallationRunFailures, RefusedEntryIsShownCut)
{
    RunFixture fixture;
    const std::string hostile = "..\\" + std::string(80000, 'x');
    fixture.os.addFile(kScript, "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\n" + hostile + "\r\n..\\kurz\r\n", true);
    fixture.run();
    const Lines& log = fixture.window.log;
    const std::string refused = "Eintrag übersprungen (unzulässiger Pfad): ";
    // Covers the index size() - 7 below, which would wrap around in a shorter log.
    ASSERT_GE(log.size(), 7u);
    // The two refusals stand next to each other in the script's order, with five more lines after
    // them.
    EXPECT_EQ(log[log.size() - 7], refused + hostile.substr(0, 200) + "…");
    EXPECT_EQ(log[log.size() - 6], refused + "..\\kurz");
    // The observer gets the bare entries here, cut in the same way, and the complete log lines
    // through loggedProblems.
    EXPECT_EQ(fixture.observer.refusedEntries, (Lines{hostile.substr(0, 200) + "…", "..\\kurz"}));
    EXPECT_EQ(fixture.observer.loggedProblems, fixture.problemLines());
}

// The operating system, failing at each of its calls in turn.
class FailingOs : public FakeOsServices {
public:
    // failAt counts from 1. With 0 no call fails, and the object merely counts them.
    FailingOs(Trace& trace, int failAt) : FakeOsServices(trace), failAt_(failAt) {}

    int calls() const { return calls_; }
    // The operation that was made to fail, for the messages and for the choice of checks; empty as
    // long as none has.
    std::string failed;

    std::string currentDirectory() override
    {
        return fails("currentDirectory") ? throw InOutError(kErrorAccessDenied) : FakeOsServices::currentDirectory();
    }
    bool fileExists(const std::string& path) override
    {
        // Asked first because the name recorded depends on it: failing for an absent file is noted
        // under a name of its own, which the list of reported calls does not contain.
        const bool exists = FakeOsServices::fileExists(path);
        // A failing test of a file that is not there gives the true answer: no failure to report.
        return !fails(exists ? "fileExists" : "fileExists of an absent file") && exists;
    }
    bool directoryExists(const std::string& path) override
    {
        return !fails("directoryExists") && FakeOsServices::directoryExists(path);
    }
    void createDirectory(const std::string& path) override
    {
        if (fails("createDirectory")) {
            throw InOutError(kErrorAccessDenied);
        }
        FakeOsServices::createDirectory(path);
    }
    FileResult copyFile(const std::string& source, const std::string& target) override
    {
        // The copy is not attempted, so the target keeps what it had. 112 is the code for a full
        // disk.
        return fails("copyFile") ? FileResult{112} : FakeOsServices::copyFile(source, target);
    }
    FileResult makeWritable(const std::string& path) override
    {
        return fails("makeWritable") ? FileResult{kErrorAccessDenied} : FakeOsServices::makeWritable(path);
    }
    FileResult deleteFile(const std::string& path) override
    {
        return fails("deleteFile") ? FileResult{kErrorAccessDenied} : FakeOsServices::deleteFile(path);
    }
    std::int32_t launch(const std::string& file, const std::optional<std::string>& parameters,
                        const std::string& workingFolder) override
    {
        // Runs before the failure is decided, so the attempt is in the trace even when the caller
        // is told that the file was not found.
        const std::int32_t result = FakeOsServices::launch(file, parameters, workingFolder);
        return fails("launch") ? kErrorFileNotFound : result;
    }
    bool windowExists(const std::string& title) override
    {
        // A failure looks like a window that is not there; this call has no way to report an
        // error.
        return !fails("windowExists") && FakeOsServices::windowExists(title);
    }
    std::unique_ptr<ByteSource> openTextFile(const std::string& path) override
    {
        if (fails("openTextFile")) {
            throw InOutError(kErrorAccessDenied);
        }
        return FakeOsServices::openTextFile(path);
    }

private:
    // Counts a call and returns true for exactly one of them: with failAt_ at 3, calls 1 and 2
    // pass, 3 fails and 4 passes again. Each override has to ask it once per call, or the numbers
    // of two runs would no longer match. Operations not overridden are neither counted nor failed.
    bool fails(const char* operation)
    {
        if (++calls_ != failAt_) {
            return false;
        }
        failed = operation;
        return true;
    }

    int failAt_;
    int calls_ = 0;
};

// Every call of a whole run fails once, in turn: each run ends with the failure logged, an abort
// or the platform's error, with the script closed, every target old or new, and nothing outside
// the installation folder changed.
TEST(InstallationRunFailures, EveryFailingCallEndsTheRunCleanly)
{
    // Holds each kind of step: a program, a package, a file whose folders must be made, a file
    // that replaces an old one, an add-on, and deletes of a present and an absent file.
    const std::string script =
        "[Updates]\r\nsetup.exe\r\npakete\\u1.upd\r\nStrecken\\Nord\\a.str\r\nb.txt\r\n"
        "[Add-Ons]\r\naddon.tad\r\n[Delete]\r\nalt.dat\r\nfehlt.dat\r\n";
    // Used for the counting run and for each failing one: from the same start the calls come in
    // the same order up to the one that fails, so a number means the same call in both.
    const auto arrange = [&](FakeOsServices& os) {
        os.setCurrentDirectory("D:\\CD");
        for (const char* program : {"talvo.exe", "TalvoUpdate.exe", "TalvoVerwaltung.exe"}) {
            os.addFile(std::string("C:\\Talvo\\") + program);
        }
        os.addFile(kScript, script, true);
        os.addFile("D:\\CD\\setup.exe");
        os.addFile("D:\\CD\\pakete\\u1.upd", "neu", true);
        os.addFile("D:\\CD\\Strecken\\Nord\\a.str", "neu", true);
        os.addFile("D:\\CD\\b.txt", "neu", true);
        os.addFile("D:\\CD\\addon.tad");
        os.addFile("C:\\Talvo\\u1.upd", "alt");
        os.addFile("C:\\Talvo\\b.txt", "alt");
        os.addFile("C:\\Talvo\\alt.dat", "alt");
        os.addFile("C:\\victim.txt", "fremd");
    };
    // The calls whose failure the user must be told of.
    const std::vector<std::string> reported = {"fileExists", "copyFile", "makeWritable", "deleteFile", "launch"};

    int totalCalls = 0;
    {
        // A run with nothing failing gives the number of calls. It has to complete, or the loop
        // below would miss the steps after the point where it stopped.
        Trace trace;
        FailingOs os(trace, 0);
        arrange(os);
        FakeWindow window(trace);
        RunInstallation(os, window, "C:\\Talvo");
        ASSERT_EQ(window.log.back(), kCompleted);
        totalCalls = os.calls();
    }
    // Guards against a loop that proves little because the run hardly called the system.
    ASSERT_GT(totalCalls, 20);

    for (int failAt = 1; failAt <= totalCalls; ++failAt) {
        Trace trace;
        FailingOs os(trace, failAt);
        arrange(os);
        FakeWindow window(trace);
        const auto before = os.files();
        bool raised = false;
        try {
            RunInstallation(os, window, "C:\\Talvo");
        } catch (const InOutError&) {
            raised = true;
        }
        // Set after the run, since the name of the failed operation is not known earlier.
        SCOPED_TRACE("call " + std::to_string(failAt) + " (" + os.failed + ") fails");
        EXPECT_EQ(os.openScriptHandles(), 0);
        for (const auto& [path, content] : os.files()) {
            if (path.rfind("C:/TALVO/", 0) != 0) {
                // A file that was not there before is compared as "<new>", which no contents here
                // equal, so its appearance fails the check like a change would.
                EXPECT_EQ(before.count(path) != 0 ? before.at(path) : "<new>", content) << path;
            }
        }
        // Two targets had an old version and a.str had none, so absence is accepted too. Contents
        // other than "alt" or "neu" would mean a copy left half done.
        for (const char* target : {"C:\\Talvo\\u1.upd", "C:\\Talvo\\b.txt", "C:\\Talvo\\Strecken\\Nord\\a.str"}) {
            const std::string content = os.contentOf(target);
            EXPECT_TRUE(content == "alt" || content == "neu" || (!os.hasFile(target) && content.empty())) << target;
        }
        // The exception has told the caller already, and the log then need not end with one of the
        // closing lines checked below.
        if (raised) {
            continue;
        }
        ASSERT_FALSE(window.log.empty());
        const std::string& last = window.log.back();
        EXPECT_TRUE(last == kCompleted || last == kAborted || last.rfind("Installation mit ", 0) == 0) << last;
        // An abort or a count of errors will do; the one ending ruled out is the plain success
        // line.
        if (std::find(reported.begin(), reported.end(), os.failed) != reported.end()) {
            EXPECT_NE(last, kCompleted) << "a failure reported as success";
        }
    }
}

}  // namespace
}  // namespace talvo
