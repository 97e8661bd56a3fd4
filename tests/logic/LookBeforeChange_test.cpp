// Before its first change the run looks for what would stop it halfway: files missing on the CD,
// volumes too full for the copies, files in use. One box names them; nothing is changed until the
// user has dealt with them, has ended the run, or goes on all the same.
#include "install/LookBeforeChange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "install/InstallationRun.h"
#include "install/LookMessage.h"
#include "platform/LogText.h"
#include "platform/Utf8.h"
#include "platform/WindowsPath.h"
#include "tests/fake/FakeOsServices.h"
#include "tests/fake/FakeWindow.h"

namespace talvo {
namespace {

using testing::FakeOsServices;
using testing::FakeWindow;
using testing::Trace;
using Lines = std::vector<std::string>;

constexpr std::uint64_t kMb = 1024 * 1024;

// The box's last paragraph, with and without Weiter.
const char* const kMayGoOn =
    "\n„Wiederholen“ prüft noch einmal.\n„Weiter“ installiert trotzdem; die genannten Dateien bleiben dann "
    "unverändert.\n„Abbrechen“ beendet die Installation, ohne etwas zu ändern.";
const char* const kMayNotGoOn =
    "\n„Wiederholen“ prüft noch einmal.\n„Abbrechen“ beendet die Installation, ohne etwas zu ändern.";
const char* const kDamagedCd = "Die CD ist beschädigt oder unvollständig.\n";
const char* const kAnotherCd =
    "Legen Sie eine unbeschädigte CD ein, oder kopieren Sie die fehlende Datei an ihren Ort.\n";
const char* const kAnotherCdMany =
    "Legen Sie eine unbeschädigte CD ein, oder kopieren Sie die fehlenden Dateien an ihren Ort.\n";
const char* const kMakeRoom = "Schaffen Sie Platz auf dem Laufwerk und klicken Sie danach auf „Wiederholen“.\n";

// A CD that replaces a file in a folder of its own, installs an update package, starts a program
// and an add-on, and deletes an obsolete file; everything it names is there.
class LookMachine {
public:
    LookMachine()
    {
        os.setCurrentDirectory("D:\\CD");
        for (const char* program : {"talvo.exe", "TalvoUpdate.exe", "TalvoVerwaltung.exe"}) {
            os.addFile(std::string("C:\\Talvo\\") + program);
        }
        script(
            "[Updates]\r\nStrecken\\a.str\r\npakete\\u1.upd\r\nsetup.exe\r\n[Add-Ons]\r\naddons\\lok.tad\r\n"
            "[Delete]\r\nalt.dat\r\n");
        os.addFile("D:\\CD\\Strecken\\a.str", "neu");
        os.addFile("D:\\CD\\pakete\\u1.upd", "paket");
        os.addFile("D:\\CD\\setup.exe");
        os.addFile("D:\\CD\\addons\\lok.tad");
        os.addFile("C:\\Talvo\\Strecken\\a.str", "alt");
        os.addFile("C:\\Talvo\\alt.dat", "veraltet");
    }

    void script(const std::string& text) { os.addFile("D:\\CD\\data.txt", text); }

    void run() { RunInstallation(os, window, "C:\\Talvo"); }

    LookFindings look()
    {
        return LookBeforeFirstChange(os, "D:\\CD\\data.txt", "C:\\Talvo", [] {});
    }

    // Every box of the look, whichever its buttons.
    Lines boxes() const
    {
        Lines found;
        for (const std::string& event : trace.events) {
            for (const char* box : {"retry box [Talvo] ", "cancel try continue box [Talvo] "}) {
                if (event.rfind(box, 0) == 0) {
                    found.push_back(event);
                }
            }
        }
        return found;
    }

    bool logged(const std::string& line) const
    {
        return std::find(window.log.begin(), window.log.end(), line) != window.log.end();
    }

    // The replaced file lies on a small volume of its own, mounted at the installation's folder.
    void smallVolume(std::uint64_t freeBytes, std::uint64_t newSize)
    {
        os.addVolume("C:\\Talvo\\Strecken", freeBytes);
        os.setFileSize("D:\\CD\\Strecken\\a.str", newSize);
    }

    Trace trace;
    FakeOsServices os{trace};
    FakeWindow window{trace};
};

std::string SpaceLine(const std::string& volume, int neededMb, int freeMb)
{
    return "Auf dem Laufwerk " + volume + " ist nicht genug Platz frei: benötigt werden " + std::to_string(neededMb) +
           " MB, frei sind " + std::to_string(freeMb) + " MB.\n";
}

struct BoxCase {
    const char* name;
    std::function<void(LookMachine&)> arrange;
    std::string box;         // empty: no box
    std::string cancelLine;  // the window's line after Abbrechen
};

// Each kind alone, and all of them together, in the one box; the buttons offer Weiter only while
// no file is in use. After Abbrechen the window says why the run ended.
TEST(LookBeforeChange, NamesWhatItFoundInOneBox)
{
    // The volume's folder is shortened so that the line stays within the box's width.
    const std::string smallVolume = SpaceLine("C:\\…\\Strecken\\", 6, 1) + kMakeRoom;
    const std::vector<BoxCase> cases = {
        {"nothing found", [](LookMachine&) {}, "", ""},
        {"files missing on the CD",
         [](LookMachine& m) {
             m.os.removeTree("D:\\CD\\Strecken\\a.str");
             m.os.removeTree("D:\\CD\\addons\\lok.tad");
         },
         "cancel try continue box [Talvo] Diese Dateien fehlen auf der CD:\n\nD:\\CD\\Strecken\\a.str\n"
         "D:\\CD\\addons\\lok.tad\n" +
             std::string(kDamagedCd) + kAnotherCdMany + kMayGoOn,
         "Abgebrochen vor der ersten Änderung: 2 Dateien fehlen auf der CD"},
        {"one program missing on the CD", [](LookMachine& m) { m.os.removeTree("D:\\CD\\setup.exe"); },
         "cancel try continue box [Talvo] Diese Datei fehlt auf der CD:\n\nD:\\CD\\setup.exe\n" +
             std::string(kDamagedCd) + kAnotherCd + kMayGoOn,
         "Abgebrochen vor der ersten Änderung: 1 Datei fehlt auf der CD"},
        // 3 MB replace 3 bytes: 3 MB more, and 3 MB for the copy beside its target.
        {"too little free space", [](LookMachine& m) { m.smallVolume(kMb, 3 * kMb); },
         "cancel try continue box [Talvo] " + smallVolume + kMayGoOn,
         "Abgebrochen vor der ersten Änderung: 1 Laufwerk hat zu wenig Platz"},
        {"two volumes with too little free space",
         [](LookMachine& m) {
             m.smallVolume(kMb, 3 * kMb);
             m.os.addVolume("C:\\Talvo\\Pakete", 0);
             m.os.addFile("D:\\CD\\Pakete\\b.dat", "12345");
             m.script("[Updates]\r\nStrecken\\a.str\r\nPakete\\b.dat\r\n[Add-Ons]\r\n");
         },
         "cancel try continue box [Talvo] " + SpaceLine("C:\\…\\Strecken\\", 6, 1) +
             SpaceLine("C:\\Talvo\\Pakete\\", 1, 0) +
             "Schaffen Sie Platz auf den Laufwerken und klicken Sie danach auf „Wiederholen“.\n" + kMayGoOn,
         "Abgebrochen vor der ersten Änderung: 2 Laufwerke haben zu wenig Platz"},
        {"a file in use", [](LookMachine& m) { m.os.holdFile("C:\\Talvo\\alt.dat", "Talvo"); },
         "retry box [Talvo] Diese Datei wird gerade von einem anderen Programm verwendet:\n\nC:\\Talvo\\alt.dat\n"
         "Verwendet von: Talvo\n"
         "Beenden Sie das Programm, das diese Datei verwendet, und klicken Sie danach auf „Wiederholen“.\n" +
             std::string(kMayNotGoOn),
         "Abgebrochen vor der ersten Änderung: 1 Datei wird von einem anderen Programm verwendet"},
        {"all at once",
         [](LookMachine& m) {
             m.os.removeTree("D:\\CD\\addons\\lok.tad");
             m.smallVolume(kMb, 3 * kMb);
             m.os.holdFile("C:\\Talvo\\talvo.exe", "Talvo");
         },
         "retry box [Talvo] Diese Datei fehlt auf der CD:\n\nD:\\CD\\addons\\lok.tad\n" + std::string(kDamagedCd) +
             kAnotherCd + "\n" + smallVolume +
             "\nDiese Datei wird gerade von einem anderen Programm verwendet:\n\nC:\\Talvo\\talvo.exe\n"
             "Verwendet von: Talvo\n"
             "Beenden Sie das Programm, das diese Datei verwendet, und klicken Sie danach auf „Wiederholen“.\n" +
             kMayNotGoOn,
         "Abgebrochen vor der ersten Änderung: 1 Datei fehlt auf der CD, 1 Laufwerk hat zu wenig Platz, 1 Datei "
         "wird von einem anderen Programm verwendet"},
    };
    for (const BoxCase& row : cases) {
        SCOPED_TRACE(row.name);
        LookMachine machine;
        row.arrange(machine);
        const auto before = machine.os.files();
        machine.run();
        EXPECT_EQ(machine.boxes(), row.box.empty() ? Lines{} : Lines{row.box});
        if (!row.box.empty()) {
            // Abbrechen, the answer without a handler: the run ends as it began.
            EXPECT_FALSE(machine.trace.changedOrStartedAnything());
            EXPECT_EQ(machine.os.filesExcept("C:\\Talvo\\TalvoInstall.log"), before);
            EXPECT_EQ(machine.window.log.back(), "Installation abgebrochen");
            // After the read of the CD's files, the reason for the end.
            ASSERT_EQ(machine.window.log.size(), 7u);
            EXPECT_EQ(machine.window.log[1], row.cancelLine);
            EXPECT_TRUE(machine.window.startEnabled);
        } else {
            EXPECT_EQ(machine.window.log.back(), "Installation abgeschlossen");
        }
    }
}

struct SpaceCase {
    const char* name;
    std::function<void(LookMachine&)> arrange;
    Lines shortages;  // "volume: needed / free"
};

std::string Shortage(const std::string& volume, std::uint64_t needed, std::uint64_t free)
{
    return volume + ": " + std::to_string(needed) + " / " + std::to_string(free);
}

Lines Shortages(const LookFindings& found)
{
    Lines shown;
    for (const VolumeShortage& s : found.shortages) {
        shown.push_back(Shortage(s.volume, s.neededBytes, s.freeBytes));
    }
    return shown;
}

// What each volume needs: for each target once its largest source in whole clusters, less the
// whole clusters of the file it replaces and never below nothing, plus the largest of these copies,
// which is written beside its target first. A volume where a size or the free space is unknown
// gives no finding.
TEST(LookBeforeChange, CountsTheRoomEachVolumeNeeds)
{
    const std::string strecken = "C:\\Talvo\\Strecken\\";
    // 3 MB replace 3 bytes, which free one cluster of 4 KB.
    const std::uint64_t replacingNeed = 6 * kMb - 4096;
    // A second copy of 3 MB onto the same small volume, which alone does not fit.
    const auto secondCopy = [](LookMachine& m) {
        m.script("[Updates]\r\nStrecken\\a.str\r\nStrecken\\b.str\r\n[Add-Ons]\r\n");
        m.os.addFile("D:\\CD\\Strecken\\b.str");
        m.os.setFileSize("D:\\CD\\Strecken\\b.str", 3 * kMb);
    };
    const std::vector<SpaceCase> cases = {
        {"room enough", [](LookMachine& m) { m.smallVolume(7 * kMb, 3 * kMb); }, {}},
        {"a little too little",
         [](LookMachine& m) { m.smallVolume(replacingNeed - 1, 3 * kMb); },
         {Shortage(strecken, replacingNeed, replacingNeed - 1)}},
        // 2 MB replace 10 MB: nothing more, but the copy needs its 2 MB beside the old file.
        {"a replaced file that shrinks",
         [](LookMachine& m) {
             m.smallVolume(kMb, 2 * kMb);
             m.os.setFileSize("C:\\Talvo\\Strecken\\a.str", 10 * kMb);
         },
         {Shortage(strecken, 2 * kMb, kMb)}},
        // Two clusters of 64 KB replace a file of one cluster and one byte, which takes two as well:
        // only the room for the copy beside it is needed.
        {"a replaced file frees whole clusters",
         [](LookMachine& m) {
             m.os.addVolume("C:\\Talvo\\Strecken", 2 * 65536 - 1, 65536);
             m.os.setFileSize("D:\\CD\\Strecken\\a.str", 2 * 65536);
             m.os.setFileSize("C:\\Talvo\\Strecken\\a.str", 65536 + 1);
         },
         {Shortage(strecken, 2 * 65536, 2 * 65536 - 1)}},
        {"a target copied twice counts once",
         [](LookMachine& m) {
             m.script("[Updates]\r\nStrecken\\a.str\r\nstrecken/A.STR\r\n[Add-Ons]\r\n");
             m.smallVolume(kMb, 3 * kMb);
         },
         {Shortage(strecken, replacingNeed, kMb)}},
        // Twenty files of one byte take twenty clusters of 64 KB, and one more for the copy.
        {"whole clusters",
         [](LookMachine& m) {
             std::string script = "[Updates]\r\n";
             for (int i = 0; i < 20; ++i) {
                 const std::string name = "Strecken\\neu" + std::to_string(i) + ".str";
                 m.os.addFile("D:\\CD\\" + name, "x");
                 script += name + "\r\n";
             }
             m.script(script + "[Add-Ons]\r\n");
             m.os.addVolume("C:\\Talvo\\Strecken", kMb, 65536);
         },
         {Shortage(strecken, 21 * 65536, kMb)}},
        {"two volumes, each on its own",
         [](LookMachine& m) {
             m.smallVolume(kMb, 3 * kMb);
             m.os.addVolume("C:\\Talvo\\Pakete", 0);
             m.script("[Updates]\r\nStrecken\\a.str\r\nPakete\\Neu\\b.dat\r\nc.dat\r\n[Add-Ons]\r\n");
             m.os.addFile("D:\\CD\\Pakete\\Neu\\b.dat", "12345");
             m.os.addFile("D:\\CD\\c.dat", "12345");
         },
         // b.dat lands in a folder that the run creates, on the volume of the folder above it.
         {Shortage(strecken, replacingNeed, kMb), Shortage("C:\\Talvo\\Pakete\\", 2 * 4096, 0)}},
        // A delete entry on the volume is no copy: the CD's usual last section leaves the finding.
        {"a delete entry beside the copy",
         [](LookMachine& m) {
             m.script("[Updates]\r\nStrecken\\a.str\r\n[Add-Ons]\r\n[Delete]\r\nStrecken\\alt.dat\r\n");
             m.smallVolume(kMb, 3 * kMb);
         },
         {Shortage(strecken, replacingNeed, kMb)}},
        {"an unknown free space",
         [](LookMachine& m) {
             m.smallVolume(kMb, 3 * kMb);
             m.os.hideFreeSpace("C:\\Talvo\\Strecken");
         },
         {}},
        {"an unknown size of a file on the CD",
         [&](LookMachine& m) {
             secondCopy(m);
             m.smallVolume(kMb, 3 * kMb);
             m.os.hideFileSize("D:\\CD\\Strecken\\a.str");
         },
         {}},
        {"an unknown size of a replaced file",
         [&](LookMachine& m) {
             secondCopy(m);
             m.smallVolume(kMb, 3 * kMb);
             m.os.hideFileSize("C:\\Talvo\\Strecken\\a.str");
         },
         {}},
    };
    for (const SpaceCase& row : cases) {
        SCOPED_TRACE(row.name);
        LookMachine machine;
        row.arrange(machine);
        EXPECT_EQ(Shortages(machine.look()), row.shortages);
    }
}

// Weiter carries out the run as it would without the look: each missing file gives its failure
// line and counts, and the manager is started only for the packages on the CD.
TEST(LookBeforeChange, IgnoreRunsAsWithoutTheLook)
{
    LookMachine machine;
    machine.script("[Updates]\r\nStrecken\\a.str\r\n[Add-Ons]\r\naddons\\fehlt.tad\r\naddons\\lok.tad\r\n");
    machine.os.removeTree("D:\\CD\\Strecken\\a.str");
    machine.window.onCancelTryContinueBox = [](const std::string&) { return BoxAnswer::Continue; };
    machine.run();

    EXPECT_EQ(machine.boxes().size(), 1u);
    EXPECT_TRUE(machine.logged(
        "Kopieren fehlgeschlagen (Datei nicht gefunden): D:\\CD\\Strecken\\a.str -> C:\\Talvo\\Strecken\\a.str"));
    EXPECT_TRUE(machine.logged("Installieren fehlgeschlagen (Datei nicht gefunden): D:\\CD\\addons\\fehlt.tad"));
    EXPECT_FALSE(machine.logged("Installiere: D:\\CD\\addons\\fehlt.tad"));
    EXPECT_EQ(machine.window.log.back(), "Installation mit 2 Fehlern abgeschlossen");
    const Lines launches = [&] {
        Lines found;
        std::copy_if(machine.trace.events.begin(), machine.trace.events.end(), std::back_inserter(found),
                     [](const std::string& e) { return e.rfind("launch ", 0) == 0; });
        return found;
    }();
    EXPECT_EQ(launches, Lines{"launch C:\\Talvo\\TalvoVerwaltung.exe | D:\\CD\\addons\\lok.tad /s | C:\\Talvo"});
}

// Wiederholen looks again: once the CD is whole, the run goes on.
TEST(LookBeforeChange, RetryLooksAgain)
{
    LookMachine machine;
    machine.os.removeTree("D:\\CD\\setup.exe");
    int shown = 0;
    machine.window.onCancelTryContinueBox = [&](const std::string&) {
        if (++shown == 2) {
            machine.os.addFile("D:\\CD\\setup.exe");
        }
        return BoxAnswer::Retry;
    };
    machine.run();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(machine.window.log.back(), "Installation abgeschlossen");
}

// A package that goes missing after the look (the CD taken out) is not handed to the manager; the
// next package is, with its waits.
TEST(LookBeforeChange, AddOnPackageNotOnTheCdIsAFailure)
{
    LookMachine machine;
    machine.script("[Updates]\r\n[Add-Ons]\r\naddons\\lok.tad\r\naddons\\zwei.tad\r\n");
    machine.os.addFile("D:\\CD\\addons\\zwei.tad");
    machine.window.onPump(1, [&] { machine.os.removeTree("D:\\CD\\addons\\lok.tad"); });
    machine.run();
    const auto& events = machine.trace.events;
    const auto failure = std::find(events.begin(), events.end(),
                                   "log Installieren fehlgeschlagen (Datei nicht gefunden): D:\\CD\\addons\\lok.tad");
    ASSERT_NE(failure, events.end());
    EXPECT_EQ(Lines(std::next(failure), std::next(failure, 7)),
              (Lines{"pump", "step", "log Installiere: D:\\CD\\addons\\zwei.tad",
                     "launch C:\\Talvo\\TalvoVerwaltung.exe | D:\\CD\\addons\\zwei.tad /s | C:\\Talvo", "pump",
                     "sleep 4000"}));
    EXPECT_EQ(machine.window.log.back(), "Installation mit 1 Fehler abgeschlossen");
}

// A program that did not start is not waited for; the entry's own tail stays.
TEST(LookBeforeChange, FailedStartIsNotWaitedFor)
{
    LookMachine machine;
    machine.script("[Updates]\r\nsetup.exe\r\n[Add-Ons]\r\n");
    machine.os.onLaunch("D:\\CD\\setup.exe", {2, {}});
    machine.run();
    const auto& events = machine.trace.events;
    const auto launch = std::find(events.begin(), events.end(), "launch D:\\CD\\setup.exe | <none> | C:\\Talvo");
    ASSERT_NE(launch, events.end());
    EXPECT_EQ(Lines(std::next(launch), std::next(launch, 5)),
              (Lines{"log Start fehlgeschlagen (Datei nicht gefunden): D:\\CD\\setup.exe", "sleep 4000", "pump",
                     "find Setup - Talvo - Der Zugsimulator"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "sleep 15000"), 0);
}

// Every spelling that Windows takes for one file names it once in the box, in its first spelling.
TEST(LookBeforeChange, NamesAFileInUseOnceHoweverSpelt)
{
    LookMachine machine;
    machine.script(
        "[Updates]\r\nDaten/a.dat\r\n[Add-Ons]\r\n[Delete]\r\nDaten\\a.dat\r\ndaten\\A.DAT\r\nDaten\\a.dat.\r\n"
        "Daten\\a.dat .\r\n.\\Daten\\.\\a.dat\r\nDaten\\\\a.dat\r\n");
    machine.os.addFile("D:\\CD\\Daten\\a.dat");
    machine.os.addFile("C:\\Talvo\\Daten\\a.dat");
    machine.os.holdFile("C:\\Talvo\\Daten\\a.dat");
    EXPECT_EQ(machine.look().inUse, Lines{"C:\\Talvo\\Daten/a.dat"});
}

// Windows holds no file by a name too long for it: the look never asks about one; the run gives
// such an entry its own failure line.
TEST(LookBeforeChange, NeverAsksAboutAPathTooLongForWindows)
{
    LookMachine machine;
    const std::string longName = std::string(250, 'n') + ".str";
    machine.script("[Updates]\r\n" + longName + "\r\n" + longName.substr(1) + ".exe\r\n[Add-Ons]\r\n" + longName +
                   ".tad\r\n[Delete]\r\n" + longName + "\r\n");
    machine.os.traceTests = true;
    machine.look();
    for (const std::string& event : machine.trace.events) {
        const auto path = event.find("C:\\");
        const auto cd = event.find("D:\\");
        const auto start = std::min(path, cd);
        if (start != std::string::npos) {
            EXPECT_FALSE(TooLongForWindows(event.substr(start, event.find(' ', start) - start))) << event;
        }
    }
    for (const std::string& asked : machine.os.inUseChecks) {
        EXPECT_FALSE(TooLongForWindows(asked)) << asked;
    }
}

// A box is as wide as its longest line: a long path is cut in its middle, where its start and its
// file name stay in view.
TEST(ShortenedPath, CutsInTheMiddle)
{
    const std::string folder = "C:\\Spiele\\Talvo\\" + std::string(200, 'o') + "\\";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Talvo\\a.str", "C:\\Talvo\\a.str"},
        {folder + "strecke150.str", "C:\\Spiele\\Talvo\\…\\strecke150.str"},
        {folder + "Nord\\", "C:\\Spiele\\Talvo\\…\\Nord\\"},
        {"C:\\" + std::string(80, 'x') + "\\" + std::string(30, 'y'), "C:\\…\\" + std::string(30, 'y')},
        {"C:\\Talvo\\" + std::string(60, 'n') + ".str",
         "C:\\Talvo\\" + std::string(10, 'n') + "…" + std::string(16, 'n') + ".str"},
        {"C:\\Spiele\\Łódź\\" + std::string(30, 'o') + "\\ä.str", "C:\\Spiele\\Łódź\\…\\ä.str"},
        // The room before the name ends just before a separator: the folder it cuts goes whole.
        {"C:\\" + std::string(24, 'a') + "\\" + std::string(30, 'b') + "\\strecke.str", "C:\\…\\strecke.str"},
    };
    for (const auto& [path, shown] : cases) {
        EXPECT_EQ(ShortenedPath(path, 40), shown) << path;
        EXPECT_LE(CharacterCount(shown), 40u) << path;
    }
}

// Eleven held files of about 222 characters, and a volume mounted deep in the installation: no line
// of the box is longer than 100 characters.
TEST(LookMessage, NoLineIsWiderThanTheBoxAllows)
{
    LookFindings found;
    const std::string folder = "C:\\Spiele\\Talvo\\" + std::string(190, 's') + "\\";
    for (int i = 1; i <= 11; ++i) {
        found.inUse.push_back(folder + "strecke" + std::to_string(i) + ".str");
        found.missingOnCd.push_back("D:\\CD\\" + std::string(190, 'c') + "\\fehlt" + std::to_string(i) + ".str");
    }
    found.shortages.push_back({folder + "Daten\\", 851443712, 125829120});
    const std::string text = LookMessage(found, Lines(12, std::string(30, 'p')));
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); start != std::string::npos;
         start = end == std::string::npos ? end : end + 1, end = text.find('\n', start)) {
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_LE(CharacterCount(line), kBoxLineWidth) << line;
    }
    EXPECT_NE(text.find("\nC:\\Spiele\\Talvo\\…\\strecke1.str\n"), std::string::npos) << text;
    EXPECT_NE(text.find("… und 1 weitere\n"), std::string::npos);
    EXPECT_NE(text.find("benötigt werden 812 MB, frei sind 120 MB."), std::string::npos) << text;
}

// Forty volumes without room, and more programs holding files than fit on ten lines: each list
// stops at ten lines and says how many more there are, so that the box keeps its buttons on the
// screen.
TEST(LookMessage, EveryListStopsAtTenLines)
{
    LookFindings found;
    for (int i = 1; i <= 40; ++i) {
        found.shortages.push_back({"C:\\Talvo\\Volume" + std::to_string(i) + "\\", 3 << 20, 1 << 20});
    }
    found.inUse.push_back("C:\\Talvo\\talvo.exe");
    const std::string text = LookMessage(found, Lines(60, std::string(30, 'p')));
    EXPECT_NE(text.find("Volume10\\ ist"), std::string::npos) << text;
    EXPECT_EQ(text.find("Volume11\\"), std::string::npos) << text;
    EXPECT_NE(
        text.find("Volume10\\ ist nicht genug Platz frei: benötigt werden 3 MB, frei sind 1 MB.\n… und 30 weitere\n"
                  "Schaffen Sie Platz"),
        std::string::npos)
        << text;
    // Two names of 30 characters after "Verwendet von: ", then three to a line of 100: ten lines
    // hold 29 of the 60.
    EXPECT_NE(text.find(",\n" + std::string(30, 'p') + ", " + std::string(30, 'p') + ", " + std::string(30, 'p') +
                        "\n… und 31 weitere\n"),
              std::string::npos)
        << text;
    // Twelve lines of room, fifteen of files in use with what to do about them, the buttons' two
    // lines and the blank lines between.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12 + 1 + 15 + 1 + 1);
}

}  // namespace
}  // namespace talvo
