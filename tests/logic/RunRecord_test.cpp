// The record that every run past its folder test keeps in the installation folder.
#include "install/RunRecord.h"

#include <gtest/gtest.h>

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
using testing::Trace;
using Lines = std::vector<std::string>;

const char* const kRecord = "C:\\Talvo\\TalvoInstall.log";
const char* const kOlderRecord = "C:\\Talvo\\TalvoInstall.alt.log";
const char* const kBom = "\xEF\xBB\xBF";
const std::string kHeader = "==== 2026-12-19 09:05:07, TalvoInstall 1.0.0.0, CD: D:\\CD, Ordner: C:\\Talvo ====";
// Before the first change, when the script names files on the CD.
const Lines kCdRead = {"Prüfe die Dateien der CD, bitte warten"};
const Lines kUpdatesStart = {"", "Starte Programm-Update, bitte warten", "",
                             "Schließen Sie die nach dem Vorgang erscheinende Updatemeldung", ""};
const Lines kAddOnsStart = {"", "Starte Add-On-Pakete, bitte warten", ""};

Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Lines Ending(const std::string& last, bool pointer = true)
{
    const Lines start = pointer ? Lines{"", std::string("Protokoll: ") + kRecord} : Lines{};
    return start + Lines{"--------------------------------", "", last};
}

// The record's bytes: the byte-order mark once, then each line with CR LF.
std::string Bytes(const Lines& lines)
{
    std::string bytes = kBom;
    for (const std::string& line : lines) {
        bytes += line + "\r\n";
    }
    return bytes;
}

class RecordFixture {
public:
    RecordFixture()
    {
        os.setCurrentDirectory("D:\\CD");
        for (const char* program : {"talvo.exe", "TalvoUpdate.exe", "TalvoVerwaltung.exe"}) {
            os.addFile(std::string("C:\\Talvo\\") + program);
        }
        // A file missing on the CD is found before the first change; the player goes on past it.
        window.onAbortRetryIgnoreBox = [](const std::string&) { return BoxAnswer::Ignore; };
    }
    RunResult run(const std::string& script)
    {
        os.addFile("D:\\CD\\data.txt", script, true);
        return RunInstallation(os, window, "C:\\Talvo");
    }

    Trace trace;
    FakeOsServices os{trace};
    FakeWindow window{trace};
};

struct RecordCase {
    const char* name;
    std::function<void(FakeOsServices&)> arrange;
    std::string script;
    Lines record;
};

TEST(RunRecord, HoldsTheHeaderEveryLoggedLineAndEachChange)
{
    const std::string longEntry = "..\\" + std::string(300, 'x');
    const std::vector<RecordCase> cases = {
        {"copies, a replaced file, deletes, programs and a failure",
         [](FakeOsServices& os) {
             os.setVolumeLabel("D:", "TALVO_CD11");
             os.addFile("D:\\CD\\Patch.exe");
             os.addFile("D:\\CD\\pakete\\u1.upd", "neu", true);
             os.addFile("D:\\CD\\Strecken\\Nord\\a.str", "neu", true);
             os.addFile("D:\\CD\\b.txt", "neu", true);
             os.addFile("D:\\CD\\lok.tad");
             os.addFile("C:\\Talvo\\b.txt", "alt");
             os.addFile("C:\\Talvo\\alt.dat", "alt");
         },
         "[Updates]\r\nPatch.exe\r\npakete\\u1.upd\r\nStrecken\\Nord\\a.str\r\nb.txt\r\nfehlt.txt\r\n"
         "[Add-Ons]\r\nlok.tad\r\n[Delete]\r\nalt.dat\r\nweg.dat\r\n",
         Lines{"==== 2026-12-19 09:05:07, TalvoInstall 1.0.0.0, CD: D:\\CD (TALVO_CD11), Ordner: C:\\Talvo ===="} +
             kCdRead + kUpdatesStart +
             Lines{"Gestartet: D:\\CD\\Patch.exe", "Kopiert: D:\\CD\\pakete\\u1.upd -> C:\\Talvo\\u1.upd",
                   "Gestartet: C:\\Talvo\\TalvoUpdate.exe C:\\Talvo\\u1.upd", "", "Starte u1.upd", "",
                   "Ordner angelegt: C:\\Talvo\\Strecken", "Ordner angelegt: C:\\Talvo\\Strecken\\Nord",
                   "Kopiert: D:\\CD\\Strecken\\Nord\\a.str -> C:\\Talvo\\Strecken\\Nord\\a.str",
                   "Kopiert: D:\\CD\\b.txt -> C:\\Talvo\\b.txt (ersetzt)",
                   "Kopieren fehlgeschlagen (Datei nicht gefunden): D:\\CD\\fehlt.txt -> C:\\Talvo\\fehlt.txt"} +
             kAddOnsStart +
             Lines{"Installiere: D:\\CD\\lok.tad", "Gestartet: C:\\Talvo\\TalvoVerwaltung.exe D:\\CD\\lok.tad /s",
                   "Gelöscht: C:\\Talvo\\alt.dat", "Nicht vorhanden: C:\\Talvo\\weg.dat"} +
             Ending("Installation mit 1 Fehler abgeschlossen")},
        {"an abort",
         [](FakeOsServices& os) {
             os.addFile("D:\\CD\\u1.upd", "neu");
             os.onLaunch("C:\\Talvo\\TalvoUpdate.exe", {2, {}});
         },
         "[Updates]\r\nu1.upd\r\n[Add-Ons]\r\n",
         Lines{kHeader} + kCdRead + kUpdatesStart +
             Lines{"Kopiert: D:\\CD\\u1.upd -> C:\\Talvo\\u1.upd", "",
                   "Start fehlgeschlagen (Datei nicht gefunden): C:\\Talvo\\TalvoUpdate.exe", ""} +
             kAddOnsStart + Ending("Installation abgebrochen")},
        {"a long entry, cut in the window only, and its control bytes", [](FakeOsServices&) {},
         "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\n" + longEntry + "\x01\r\n",
         Lines{kHeader} + kUpdatesStart + kAddOnsStart +
             Lines{"Eintrag übersprungen (unzulässiger Pfad): " + longEntry + "?"} +
             Ending("Installation mit 1 Fehler abgeschlossen")},
        // Deleted like any other file; the lines after it begin a record of their own.
        {"a delete entry that names the record", [](FakeOsServices&) {},
         "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\nTalvoInstall.log\r\n",
         Lines{std::string("Gelöscht: ") + kRecord} + Ending("Installation abgeschlossen", false)},
    };
    for (const RecordCase& row : cases) {
        SCOPED_TRACE(row.name);
        RecordFixture fixture;
        row.arrange(fixture.os);
        const RunResult result = fixture.run(row.script);
        EXPECT_EQ(fixture.os.contentOf(kRecord), Bytes(row.record));
        EXPECT_EQ(result.recordPath, kRecord);
    }
}

// The window still says what failed and counts it; the record's own trouble is one line, no
// failure, and the run points to no record.
TEST(RunRecord, ThatCannotBeWrittenLeavesTheRunAsItWas)
{
    const std::string script = "[Updates]\r\nfehlt.txt\r\n[Add-Ons]\r\n";
    RecordFixture kept;
    kept.run(script);
    for (const auto& [code, reason] : {std::pair{112, "Datenträger voll"}, std::pair{5, "Zugriff verweigert"}}) {
        SCOPED_TRACE(reason);
        RecordFixture fixture;
        fixture.os.failAppendTo(kRecord, code);
        const RunResult result = fixture.run(script);

        Lines expected = kept.window.log;
        expected.erase(expected.end() - 5, expected.end() - 3);
        expected.insert(expected.begin(),
                        std::string("Protokoll konnte nicht geschrieben werden (") + reason + "): " + kRecord);
        EXPECT_EQ(fixture.window.log, expected);
        EXPECT_EQ(fixture.window.log.back(), "Installation mit 1 Fehler abgeschlossen");
        EXPECT_FALSE(fixture.os.hasFile(kRecord));
        EXPECT_EQ(result.recordPath, "");
    }
}

// Past the limit the record takes its older name, replacing the one before; up to it the run goes
// on in the same file, after the runs before.
TEST(RunRecord, GrownPastItsLimitIsRenamedFirst)
{
    const std::string script = "[Updates]\r\n[Add-Ons]\r\n";
    const Lines run = Lines{kHeader} + kUpdatesStart + kAddOnsStart + Ending("Installation abgeschlossen", false);
    const std::string earlier = std::string(kBom) + "frühere Läufe\r\n";
    for (const std::uint64_t size : {kRecordLimit, kRecordLimit + 1}) {
        SCOPED_TRACE(size);
        RecordFixture fixture;
        fixture.os.addFile(kRecord, earlier);
        fixture.os.setFileSize(kRecord, size);
        fixture.os.addFile(kOlderRecord, "noch älter");
        fixture.run(script);
        if (size > kRecordLimit) {
            EXPECT_EQ(fixture.os.contentOf(kOlderRecord), earlier);
            EXPECT_EQ(fixture.os.contentOf(kRecord), Bytes(run));
        } else {
            EXPECT_EQ(fixture.os.contentOf(kOlderRecord), "noch älter");
            EXPECT_EQ(fixture.os.contentOf(kRecord), earlier + Bytes(run).substr(3));
        }
    }
}

// Nothing has changed before the folder test, and nothing is written.
TEST(RunRecord, NoneForARunStoppedByItsFolderTest)
{
    RecordFixture fixture;
    fixture.os.removeTree("C:\\Talvo\\talvo.exe");
    const RunResult result = fixture.run("[Updates]\r\n[Add-Ons]\r\n");
    EXPECT_FALSE(fixture.os.hasFile(kRecord));
    EXPECT_EQ(result.recordPath, "");
    EXPECT_EQ(fixture.window.log, Ending("Installation abgebrochen", false));
}

}  // namespace
}  // namespace talvo
