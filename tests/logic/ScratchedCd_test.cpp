// A scratched or dirty CD gives read errors where it is damaged. Before its first change the run
// reads every file of the CD that it copies, starts or hands over to its end; the box names the
// files it could not read whole, and no copy that read less than its source takes a file's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "install/InstallationRun.h"
#include "platform/PlatformErrors.h"
#include "tests/fake/FakeOsServices.h"
#include "tests/fake/FakeWindow.h"

namespace talvo {
namespace {

using testing::FakeOsServices;
using testing::FakeWindow;
using testing::FileOptions;
using testing::Trace;
using Lines = std::vector<std::string>;

const char* const kScratched =
    "Die CD ist verkratzt oder verschmutzt. Reinigen Sie die CD, oder kopieren Sie sie auf die Festplatte\n"
    "und starten Sie TalvoInstall.exe von dort.\n";
// What each of the look's three buttons does.
const char* const kButtons =
    "\n„Wiederholen“ prüft noch einmal.\n„Weiter“ installiert trotzdem; die genannten Dateien bleiben dann "
    "unverändert.\n„Abbrechen“ beendet die Installation, ohne etwas zu ändern.";

// A CD that replaces a read-only file, installs an update package, starts a program and hands an
// add-on package over.
class ScratchedCd {
public:
    ScratchedCd()
    {
        for (const char* program : {"talvo.exe", "TalvoUpdate.exe", "TalvoVerwaltung.exe"}) {
            os.addFile(std::string("C:\\Talvo\\") + program);
        }
        os.addFile("D:\\CD\\data.txt",
                   "[Updates]\r\nStrecken\\a.str\r\npakete\\u1.upd\r\nsetup.exe\r\n[Add-Ons]\r\naddons\\lok.tad\r\n");
        os.addFile("D:\\CD\\Strecken\\a.str", std::string(300000, 'n'), true);
        os.addFile("D:\\CD\\pakete\\u1.upd", "paket", true);
        os.addFile("D:\\CD\\setup.exe", "MZ", true);
        os.addFile("D:\\CD\\addons\\lok.tad", "lok", true);
        os.addFile("C:\\Talvo\\Strecken\\a.str", "alte Strecke", FileOptions{true, true});
    }

    void run() { RunInstallation(os, window, "C:\\Talvo"); }

    Lines boxes() const { return eventsBeginning("cancel try continue box [Talvo] "); }
    Lines launches() const { return eventsBeginning("launch "); }
    Lines eventsBeginning(const std::string& start) const
    {
        Lines found;
        std::copy_if(trace.events.begin(), trace.events.end(), std::back_inserter(found),
                     [&](const std::string& event) { return event.rfind(start, 0) == 0; });
        return found;
    }
    bool logged(const std::string& line) const
    {
        return std::find(window.log.begin(), window.log.end(), line) != window.log.end();
    }
    // The replaced file as it was, with its attributes.
    void expectOldFileKept() const
    {
        EXPECT_EQ(os.contentOf("C:\\Talvo\\Strecken\\a.str"), "alte Strecke");
        EXPECT_TRUE(os.isReadOnly("C:\\Talvo\\Strecken\\a.str"));
    }

    Trace trace;
    FakeOsServices os{trace};
    FakeWindow window{trace};
};

struct UnreadableCase {
    const char* name;
    std::function<void(FakeOsServices&)> damage;
    std::string paragraph;
    std::string cancelLine;  // the window's reason after Abbrechen
};

// Found before the first change, with or without files missing besides; Abbrechen changes nothing
// and says why.
TEST(ScratchedCdLook, NamesTheFilesItCannotReadWhole)
{
    const std::vector<UnreadableCase> cases = {
        {"one file", [](FakeOsServices& os) { os.failReadAfter("D:\\CD\\Strecken\\a.str", 65536, 21); },
         "Diese Datei lässt sich nicht vollständig von der CD lesen:\n\nD:\\CD\\Strecken\\a.str\n" +
             std::string(kScratched),
         "Abgebrochen vor der ersten Änderung: 1 Datei lässt sich nicht vollständig von der CD lesen"},
        {"a program and an add-on package, unreadable from their first byte",
         [](FakeOsServices& os) {
             os.failReadAfter("D:\\CD\\setup.exe", 0, 23);
             os.failReadAfter("D:\\CD\\addons\\lok.tad", 0, 23);
         },
         "Diese Dateien lassen sich nicht vollständig von der CD "
         "lesen:\n\nD:\\CD\\setup.exe\nD:\\CD\\addons\\lok.tad\n" +
             std::string(kScratched),
         "Abgebrochen vor der ersten Änderung: 2 Dateien lassen sich nicht vollständig von der CD lesen"},
        {"after the files missing on the CD",
         [](FakeOsServices& os) {
             os.removeTree("D:\\CD\\setup.exe");
             os.failReadAfter("D:\\CD\\pakete\\u1.upd", 2, 23);
         },
         "Diese Datei fehlt auf der CD:\n\nD:\\CD\\setup.exe\nDie CD ist beschädigt oder unvollständig.\n"
         "Legen Sie eine unbeschädigte CD ein, oder kopieren Sie die fehlende Datei an ihren Ort.\n\n"
         "Diese Datei lässt sich nicht vollständig von der CD lesen:\n\nD:\\CD\\pakete\\u1.upd\n" +
             std::string(kScratched),
         "Abgebrochen vor der ersten Änderung: 1 Datei fehlt auf der CD, 1 Datei lässt sich nicht vollständig von "
         "der CD lesen"},
    };
    for (const UnreadableCase& row : cases) {
        SCOPED_TRACE(row.name);
        ScratchedCd cd;
        row.damage(cd.os);
        const auto before = cd.os.filesExcept("C:\\Talvo\\TalvoInstall.log");
        cd.run();
        EXPECT_EQ(cd.boxes(), Lines{"cancel try continue box [Talvo] " + row.paragraph + kButtons});
        EXPECT_FALSE(cd.trace.changedOrStartedAnything());
        EXPECT_EQ(cd.os.filesExcept("C:\\Talvo\\TalvoInstall.log"), before);
        EXPECT_EQ(cd.window.log.back(), "Installation abgebrochen");
        ASSERT_GE(cd.window.log.size(), 2u);
        EXPECT_EQ(cd.window.log[1], row.cancelLine);
    }
}

// Going on without them: none is copied, started or handed over; each is a failure; the rest of the
// CD is installed.
TEST(ScratchedCdLook, GoingOnLeavesOutWhatCannotBeRead)
{
    ScratchedCd cd;
    cd.os.addFile(
        "D:\\CD\\data.txt",
        "[Updates]\r\nStrecken\\a.str\r\npakete\\u1.upd\r\nsetup.exe\r\nb.str\r\n[Add-Ons]\r\naddons\\lok.tad\r\n");
    cd.os.addFile("D:\\CD\\b.str", "gut");
    for (const char* damaged :
         {"D:\\CD\\Strecken\\a.str", "D:\\CD\\pakete\\u1.upd", "D:\\CD\\setup.exe", "D:\\CD\\addons\\lok.tad"}) {
        cd.os.failReadAfter(damaged, 1, 23);
    }
    cd.window.onCancelTryContinueBox = [](const std::string&) { return BoxAnswer::Continue; };
    cd.run();
    for (const char* line : {
             "Kopieren fehlgeschlagen (CD nicht lesbar): D:\\CD\\Strecken\\a.str -> C:\\Talvo\\Strecken\\a.str",
             "Kopieren fehlgeschlagen (CD nicht lesbar): D:\\CD\\pakete\\u1.upd -> C:\\Talvo\\u1.upd",
             "Start fehlgeschlagen (CD nicht lesbar): D:\\CD\\setup.exe",
             "Installieren fehlgeschlagen (CD nicht lesbar): D:\\CD\\addons\\lok.tad",
         }) {
        EXPECT_TRUE(cd.logged(line)) << line;
    }
    EXPECT_EQ(cd.window.log.back(), "Installation mit 4 Fehlern abgeschlossen");
    EXPECT_EQ(cd.launches(), Lines{});
    EXPECT_EQ(cd.eventsBeginning("copy "), Lines{"copy D:\\CD\\b.str -> C:\\Talvo\\b.str"});
    EXPECT_FALSE(cd.os.hasFile("C:\\Talvo\\u1.upd"));
    cd.expectOldFileKept();
}

// The disc fails only after the look (a drive that has warmed up, a CD taken out and put back):
// the copy fails as Windows fails it, and the old file stays.
TEST(ScratchedCdLook, ReadWholeInTheLookButFailingInTheCopy)
{
    ScratchedCd cd;
    cd.os.addFile("D:\\CD\\data.txt", "[Updates]\r\nsetup.exe\r\nStrecken\\a.str\r\n[Add-Ons]\r\n");
    cd.window.onPump(1, [&] { cd.os.failReadAfter("D:\\CD\\Strecken\\a.str", 65536, 23); });
    cd.run();
    EXPECT_EQ(cd.boxes(), Lines{});
    EXPECT_TRUE(
        cd.logged("Kopieren fehlgeschlagen (CD nicht lesbar): D:\\CD\\Strecken\\a.str -> C:\\Talvo\\Strecken\\a.str"));
    EXPECT_EQ(cd.window.log.back(), "Installation mit 1 Fehler abgeschlossen");
    cd.expectOldFileKept();
}

// The read of a slow drive: the log says so first, the bar shows the bytes read of their total,
// and the window answers (with pumps: a click on its close control is input) at least every 100 ms.
TEST(ScratchedCdLook, ReadShowsItsProgressAndLetsTheWindowAnswer)
{
    ScratchedCd cd;
    constexpr std::uint64_t kSize = 10 * 1024 * 1024;
    cd.os.setFileSize("D:\\CD\\Strecken\\a.str", kSize);
    cd.os.readBytesPerMillisecond = 4096;  // 4 MB/s, a 32x drive
    std::vector<std::uint64_t> pumpTimes;
    for (int pump = 1; pump <= 200; ++pump) {
        cd.window.onPump(pump, [&] { pumpTimes.push_back(cd.os.now()); });
    }
    cd.run();

    const auto& events = cd.trace.events;
    const auto readStart = std::find(events.begin(), events.end(), "log Prüfe die Dateien der CD, bitte warten");
    ASSERT_NE(readStart, events.end());
    const std::uint64_t total = kSize + 5 + 2 + 3;
    EXPECT_EQ(*std::next(readStart), "progress max " + std::to_string(total));
    const Lines positions = cd.eventsBeginning("progress ");
    EXPECT_NE(std::find(positions.begin(), positions.end(), "progress " + std::to_string(total)), positions.end());
    EXPECT_EQ(cd.window.progressMax, 6) << "back to the script's lines";
    // The read takes 2.5 s of virtual time: from its start the window has answered every 100 ms.
    ASSERT_GE(pumpTimes.size(), 25u);
    for (std::size_t i = 1; i < 25; ++i) {
        EXPECT_LE(pumpTimes[i] - pumpTimes[i - 1], 100u) << "between pumps " << i << " and " << i + 1;
    }
    EXPECT_EQ(cd.window.log.back(), "Installation abgeschlossen");
}

// A close of the window during the read ends the run before its first change, as Abbrechen does.
TEST(ScratchedCdLook, CloseDuringTheReadEndsTheRunUnchanged)
{
    ScratchedCd cd;
    cd.os.setFileSize("D:\\CD\\Strecken\\a.str", 10 * 1024 * 1024);
    cd.os.readBytesPerMillisecond = 4096;
    cd.window.onPump(3, [&] { cd.window.closed = true; });
    cd.run();
    EXPECT_FALSE(cd.trace.changedOrStartedAnything());
    EXPECT_EQ(cd.eventsBeginning("open D:\\CD\\pakete"), Lines{}) << "the read stopped at once";
    EXPECT_EQ(cd.window.log.back(), "Installation abgebrochen");
    EXPECT_TRUE(cd.window.startEnabled);
}

}  // namespace
}  // namespace talvo
