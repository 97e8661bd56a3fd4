// The record that every run past its folder test keeps in the installation folder.
#include "install/RunRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "install/InstallationRun.h"
#include "platform/LogText.h"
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
const std::string kHeader =
    "==== 2026-12-19 09:05:07, TalvoInstall 1.0.0.0, Windows 10.0.19045, CD: D:\\CD, Ordner: C:\\Talvo ====";
// Before the first change, when the script names files on the CD.
const Lines kCdRead = {"Prüfe die Dateien der CD, bitte warten"};
const Lines kUpdatesStart = {"", "Starte Programm-Update, bitte warten", "",
                             "Schließen Sie die nach dem Vorgang erscheinende Updatemeldung", ""};
const Lines kAddOnsStart = {"", "Starte Add-On-Pakete, bitte warten", ""};

// Joins blocks of lines in reading order. The left side is copied, so the shared constants stay as
// they are, and it must be a Lines already: a bare braced list cannot stand left of an operator.
Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The lines that end a run. With pointer there are five: blank, the Protokoll line, the dashes,
// blank, last; without it only the final three. A run that has a record points to it after a
// failure or an abort, not after a run without failures.
Lines Ending(const std::string& last, bool pointer = true)
{
    const Lines start = pointer ? Lines{"", std::string("Protokoll: ") + kRecord} : Lines{};
    return start + Lines{"--------------------------------", "", last};
}

// The run's end line, with its time and duration by the virtual clock that starts at 09:05:07.
std::string EndLine(const std::string& time, const std::string& duration)
{
    return "==== Ende " + time + ", Dauer " + duration + " ====";
}

// A box as the record shows it, with the button pressed.
Lines Box(const Lines& lines, const std::string& choice)
{
    Lines recorded = {"Meldung „Talvo“:"};
    for (const std::string& line : lines) {
        recorded.push_back("  " + line);
    }
    recorded.push_back("Gewählt: " + choice);
    return recorded;
}

const Lines kMayGoOn = {"„Wiederholen“ prüft noch einmal.",
                        "„Weiter“ installiert trotzdem; die genannten Dateien bleiben dann unverändert.",
                        "„Abbrechen“ beendet die Installation, ohne etwas zu ändern."};

Lines MissingBox(const std::string& file)
{
    return Box(Lines{"Diese Datei fehlt auf der CD:", file, "Die CD ist beschädigt oder unvollständig.",
                     "Legen Sie eine unbeschädigte CD ein, oder kopieren Sie die fehlende Datei an ihren Ort."} +
                   kMayGoOn,
               "Weiter");
}

// The record without the time at the start of each line, once each has one.
std::string Untimed(const std::string& record)
{
    const std::regex timed("\\d\\d:\\d\\d:\\d\\d .*");
    std::string untimed = record.substr(0, 3);
    for (std::size_t start = 3, end; start < record.size(); start = end + 2) {
        end = record.find("\r\n", start);
        const std::string line = record.substr(start, end - start);
        EXPECT_TRUE(std::regex_match(line, timed)) << line;
        untimed += line.substr(std::min<std::size_t>(9, line.size())) + "\r\n";
    }
    return untimed;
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
        window.onCancelTryContinueBox = [](const std::string&) { return BoxAnswer::Continue; };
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

// arrange changes the fake after the fixture has set it up and before the run; record is the whole
// file expected, without the byte-order mark and line ends that Bytes adds.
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
         Lines{"==== 2026-12-19 09:05:07, TalvoInstall 1.0.0.0, Windows 10.0.19045, CD: D:\\CD (TALVO_CD11), Ordner: "
               "C:\\Talvo ===="} +
             kCdRead + MissingBox("D:\\CD\\fehlt.txt") + kUpdatesStart +
             Lines{"Gestartet: D:\\CD\\Patch.exe", "Kopie begonnen: C:\\Talvo\\~tlv03A7.tmp",
                   "Kopiert: D:\\CD\\pakete\\u1.upd -> C:\\Talvo\\u1.upd",
                   "Gestartet: C:\\Talvo\\TalvoUpdate.exe C:\\Talvo\\u1.upd", "", "Starte u1.upd", "",
                   "Ordner angelegt: C:\\Talvo\\Strecken", "Ordner angelegt: C:\\Talvo\\Strecken\\Nord",
                   "Kopie begonnen: C:\\Talvo\\Strecken\\Nord\\~tlv03A8.tmp",
                   "Kopiert: D:\\CD\\Strecken\\Nord\\a.str -> C:\\Talvo\\Strecken\\Nord\\a.str",
                   "Kopie begonnen: C:\\Talvo\\~tlv03A9.tmp", "Kopiert: D:\\CD\\b.txt -> C:\\Talvo\\b.txt (ersetzt)",
                   "Kopieren fehlgeschlagen (Datei nicht gefunden): D:\\CD\\fehlt.txt -> C:\\Talvo\\fehlt.txt"} +
             kAddOnsStart +
             Lines{"Installiere: D:\\CD\\lok.tad", "Gestartet: C:\\Talvo\\TalvoVerwaltung.exe D:\\CD\\lok.tad /s",
                   "Gelöscht: C:\\Talvo\\alt.dat", "Nicht vorhanden: C:\\Talvo\\weg.dat"} +
             Ending("Installation mit 1 Fehler abgeschlossen") + Lines{EndLine("09:05:56", "0 min 49 s")}},
        // The folders made for a copy that failed are removed again, and the record says so.
        {"folders made for a failed copy", [](FakeOsServices&) {},
         "[Updates]\r\nStrecken\\Sued\\sued.str\r\n[Add-Ons]\r\n",
         Lines{kHeader} + MissingBox("D:\\CD\\Strecken\\Sued\\sued.str") + kUpdatesStart +
             Lines{"Ordner angelegt: C:\\Talvo\\Strecken", "Ordner angelegt: C:\\Talvo\\Strecken\\Sued",
                   "Kopieren fehlgeschlagen (Datei nicht gefunden): D:\\CD\\Strecken\\Sued\\sued.str -> "
                   "C:\\Talvo\\Strecken\\Sued\\sued.str",
                   "Ordner entfernt: C:\\Talvo\\Strecken\\Sued", "Ordner entfernt: C:\\Talvo\\Strecken"} +
             kAddOnsStart + Ending("Installation mit 1 Fehler abgeschlossen") +
             Lines{EndLine("09:05:15", "0 min 8 s")}},
        {"an abort",
         [](FakeOsServices& os) {
             os.addFile("D:\\CD\\u1.upd", "neu");
             os.onLaunch("C:\\Talvo\\TalvoUpdate.exe", {2, {}});
         },
         "[Updates]\r\nu1.upd\r\n[Add-Ons]\r\n",
         Lines{kHeader} + kCdRead + kUpdatesStart +
             Lines{"Kopie begonnen: C:\\Talvo\\~tlv03A7.tmp", "Kopiert: D:\\CD\\u1.upd -> C:\\Talvo\\u1.upd", "",
                   "Start fehlgeschlagen (Datei nicht gefunden): C:\\Talvo\\TalvoUpdate.exe", ""} +
             kAddOnsStart + Ending("Installation abgebrochen") +
             Box({"TalvoUpdate.exe konnte nicht gestartet werden. Installation abgebrochen!"}, "OK") +
             Lines{EndLine("09:05:15", "0 min 8 s")}},
        {"a long entry, cut in the window only, and its control bytes", [](FakeOsServices&) {},
         "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\n" + longEntry + "\x01\r\n",
         Lines{kHeader} + kUpdatesStart + kAddOnsStart +
             Lines{"Eintrag übersprungen (unzulässiger Pfad): " + longEntry + "?"} +
             Ending("Installation mit 1 Fehler abgeschlossen") + Lines{EndLine("09:05:11", "0 min 4 s")}},
        // Deleted like any other file; the lines after it begin a record of their own.
        {"a delete entry that names the record", [](FakeOsServices&) {},
         "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\nTalvoInstall.log\r\n",
         Lines{std::string("Gelöscht: ") + kRecord} + Ending("Installation abgeschlossen", false) +
             Lines{EndLine("09:05:11", "0 min 4 s")}},
    };
    for (const RecordCase& row : cases) {
        SCOPED_TRACE(row.name);
        RecordFixture fixture;
        row.arrange(fixture.os);
        const RunResult result = fixture.run(row.script);
        EXPECT_EQ(Untimed(fixture.os.contentOf(kRecord)), Bytes(row.record));
        EXPECT_EQ(result.recordPath, kRecord);
    }
}

// What the player was asked and pressed, and when: each line has its time, the box its text and
// the choice, made a minute later, and the end line the run's duration.
TEST(RunRecord, TimesTheBoxAndTheChoice)
{
    RecordFixture fixture;
    fixture.os.addFile("D:\\CD\\a.str");
    fixture.os.addFile("C:\\Talvo\\a.str");
    fixture.os.holdFile("C:\\Talvo\\a.str", "Talvo");
    fixture.window.onRetryBox = [&](const std::string&) {
        fixture.os.advance(65000);
        return BoxAnswer::Cancel;
    };
    fixture.run("[Updates]\r\na.str\r\n[Add-Ons]\r\n");
    const Lines box = {
        "Meldung „Talvo“:",
        "  Diese Datei wird gerade von einem anderen Programm verwendet:",
        "  C:\\Talvo\\a.str",
        "  Verwendet von: Talvo",
        "  Beenden Sie das Programm, das diese Datei verwendet, und klicken Sie danach auf „Wiederholen“.",
        "  „Wiederholen“ prüft noch einmal.",
        "  „Abbrechen“ beendet die Installation, ohne etwas zu ändern."};
    Lines expected;
    for (const std::string& line : Lines{kHeader} + kCdRead + box) {
        expected.push_back("09:05:07 " + line);
    }
    for (const std::string& line : Lines{"Gewählt: Abbrechen",
                                         "Abgebrochen vor der ersten Änderung: 1 Datei wird von einem anderen Programm "
                                         "verwendet"} +
                                       Ending("Installation abgebrochen") + Lines{EndLine("09:06:12", "1 min 5 s")}) {
        expected.push_back("09:06:12 " + line);
    }
    EXPECT_EQ(fixture.os.contentOf(kRecord), Bytes(expected));
}

// The window still says what failed and counts it; the record's own trouble is one line, no
// failure, and the run points to no record.
TEST(RunRecord, ThatCannotBeWrittenLeavesTheRunAsItWas)
{
    const std::string script = "[Updates]\r\nfehlt.txt\r\n[Add-Ons]\r\n";
    RecordFixture kept;
    // The same script with a working record gives the log to measure against; its one failure
    // makes that run point to the record.
    kept.run(script);
    for (const auto& [code, reason] : {std::pair{112, "Datenträger voll"}, std::pair{5, "Zugriff verweigert"}}) {
        SCOPED_TRACE(reason);
        RecordFixture fixture;
        fixture.os.failAppendTo(kRecord, code);
        const RunResult result = fixture.run(script);

        Lines expected = kept.window.log;
        // The log ends with the five lines of Ending. The two erased, at end - 5 and end - 4, are
        // the blank and the Protokoll line, which are left out when there is no record.
        expected.erase(expected.end() - 5, expected.end() - 3);
        // The trouble is reported ahead of the other lines, and once, though the run goes on to
        // log more.
        expected.insert(expected.begin(),
                        std::string("Protokoll konnte nicht geschrieben werden (") + reason + "): " + kRecord);
        EXPECT_EQ(fixture.window.log, expected);
        EXPECT_EQ(fixture.window.log.back(), "Installation mit 1 Fehler abgeschlossen");
        EXPECT_FALSE(fixture.os.hasFile(kRecord));
        EXPECT_EQ(result.recordPath, "");
    }
}

// Past 1 MiB the record takes its older name, replacing the one before; up to it the run goes on
// in the same file, after the runs before.
TEST(RunRecord, GrownPastItsLimitIsRenamedFirst)
{
    // The player's documented limit, written out: a changed constant in the code must not move it.
    constexpr std::uint64_t kMiB = 1024 * 1024;
    const std::string script = "[Updates]\r\n[Add-Ons]\r\n";
    const Lines run = Lines{kHeader} + kUpdatesStart + kAddOnsStart + Ending("Installation abgeschlossen", false) +
                      Lines{EndLine("09:05:11", "0 min 4 s")};
    const std::string earlier = std::string(kBom) + "frühere Läufe\r\n";
    for (const std::uint64_t size : {kMiB, kMiB + 1}) {
        SCOPED_TRACE(size);
        RecordFixture fixture;
        fixture.os.addFile(kRecord, earlier);
        fixture.os.setFileSize(kRecord, size);
        fixture.os.addFile(kOlderRecord, "noch älter");
        fixture.run(script);
        if (size > kMiB) {
            EXPECT_EQ(fixture.os.contentOf(kOlderRecord), earlier);
            EXPECT_EQ(Untimed(fixture.os.contentOf(kRecord)), Bytes(run));
        } else {
            EXPECT_EQ(fixture.os.contentOf(kOlderRecord), "noch älter");
            EXPECT_EQ(fixture.os.contentOf(kRecord).substr(0, earlier.size()), earlier);
            EXPECT_EQ(Untimed(kBom + fixture.os.contentOf(kRecord).substr(earlier.size())), Bytes(run));
        }
    }
}

// The record begins before the look: a run ended in the look's box is recorded, and says where.
TEST(RunRecord, BeginsBeforeTheLook)
{
    RecordFixture fixture;
    fixture.window.onCancelTryContinueBox = [](const std::string&) { return BoxAnswer::Cancel; };
    const RunResult result = fixture.run("[Updates]\r\nfehlt.txt\r\n[Add-Ons]\r\n");
    ASSERT_TRUE(fixture.os.hasFile(kRecord));
    const std::string record = fixture.os.contentOf(kRecord);
    EXPECT_NE(record.find("Installation abgebrochen\r\n"), std::string::npos) << record;
    EXPECT_EQ(result.recordPath, kRecord);
}

// Where the older name cannot be given, the record starts anew rather than grow, and the window
// says so; an older record left read-only is replaced all the same.
TEST(RunRecord, GrownPastItsLimitStartsAnewWhereItCannotBeRenamed)
{
    const std::string script = "[Updates]\r\n[Add-Ons]\r\n";
    const std::string earlier = std::string(kBom) + "frühere Läufe\r\n";
    // The record's path fits Windows' 259 characters; its older name's, four longer, does not.
    const std::string deep = "C:\\" + std::string(238, 't');
    struct Case {
        const char* name;
        std::string folder;
        std::function<void(FakeOsServices&, const std::string&)> arrange;
        std::string windowLine;  // none: renamed
    };
    const std::vector<Case> cases = {
        {"the older name too long for the folder", deep, [](FakeOsServices&, const std::string&) {},
         "Protokoll neu begonnen, das ältere ließ sich nicht umbenennen (Pfad zu lang): " +
             ShownInLog(deep + "\\TalvoInstall.log")},
        {"the older record held by another program", "C:\\Talvo",
         [](FakeOsServices& os, const std::string& older) { os.holdFile(older); },
         std::string("Protokoll neu begonnen, das ältere ließ sich nicht umbenennen (Zugriff verweigert): ") + kRecord},
        {"the older record read-only", "C:\\Talvo",
         [](FakeOsServices& os, const std::string& older) { os.addFile(older, "noch älter", true); }, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RecordFixture fixture;
        const std::string record = row.folder + "\\TalvoInstall.log";
        const std::string older = row.folder + "\\TalvoInstall.alt.log";
        fixture.os.addFile(row.folder + "\\talvo.exe");
        fixture.os.addFile(older, "noch älter");
        fixture.os.addFile(record, earlier);
        fixture.os.setFileSize(record, kRecordLimit + 1);
        row.arrange(fixture.os, older);
        fixture.os.addFile("D:\\CD\\data.txt", script, true);
        RunInstallation(fixture.os, fixture.window, row.folder);

        const std::string run = fixture.os.contentOf(record);
        EXPECT_EQ(Untimed(run).compare(0, 3 + 5, std::string(kBom) + "==== "), 0) << run;
        if (row.windowLine.empty()) {
            EXPECT_EQ(fixture.os.contentOf(older), earlier);
            EXPECT_FALSE(fixture.os.isReadOnly(older));
        } else {
            EXPECT_EQ(fixture.window.log.front(), row.windowLine);
            EXPECT_EQ(fixture.os.contentOf(older), "noch älter");
        }
    }
}

// A run that logs more than the limit in a record already at it gives the record its older name
// on the way: the file never grows past twice the limit.
TEST(RunRecord, NeverGrowsPastTwiceItsLimit)
{
    RecordFixture fixture;
    const std::string earlier = std::string(kBom) + "frühere Läufe\r\n";
    fixture.os.addFile(kRecord, earlier);
    fixture.os.setFileSize(kRecord, kRecordLimit);
    std::string script = "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\n";
    const std::string entry = "..\\" + std::string(250, 'x') + "\r\n";
    while (script.size() < kRecordLimit + kRecordLimit / 4) {
        script += entry;
    }
    fixture.run(script);
    const std::string older = fixture.os.contentOf(kOlderRecord);
    const std::string current = fixture.os.contentOf(kRecord);
    EXPECT_EQ(older.compare(0, earlier.size(), earlier), 0);
    // The record's own size was the limit; what the fake holds of it is its first line.
    EXPECT_LE(kRecordLimit + older.size() - earlier.size(), 2 * kRecordLimit);
    EXPECT_GT(kRecordLimit + older.size() - earlier.size() + entry.size() + 50, 2 * kRecordLimit);
    EXPECT_EQ(current.compare(0, 3, kBom), 0);
    EXPECT_NE(current.find("Installation mit "), std::string::npos);
}

// A disk that fills up in the middle of a line: the reason is the disk's, and the next run's
// record starts on a line of its own.
TEST(RunRecord, CutShortByAFullDiskGoesOnOnANewLine)
{
    const std::string script = "[Updates]\r\n[Add-Ons]\r\n";
    RecordFixture fixture;
    // The record's first lines, at the virtual clock's start.
    const Lines first = {"09:05:07 " + kHeader, "09:05:07 ", "09:05:07 Starte Programm-Update"};
    const std::size_t cutAt = Bytes({first[0]}).size() + 10;
    fixture.os.fillDiskAt(kRecord, cutAt);
    fixture.run(script);
    const Lines& log = fixture.window.log;
    EXPECT_NE(std::find(log.begin(), log.end(),
                        std::string("Protokoll konnte nicht geschrieben werden (Datenträger voll): ") + kRecord),
              log.end());
    const std::string cut = Bytes(first).substr(0, cutAt);
    EXPECT_EQ(fixture.os.contentOf(kRecord), cut);

    fixture.os.fillDiskAt(kRecord, kRecordLimit);
    fixture.run(script);
    const std::string next = fixture.os.contentOf(kRecord);
    EXPECT_EQ(next.compare(0, cut.size() + 2, cut + "\r\n"), 0) << next;
    const std::string nextLine = next.substr(cut.size() + 2, next.find("\r\n", cut.size() + 2) - cut.size() - 2);
    EXPECT_TRUE(std::regex_match(nextLine, std::regex("\\d\\d:\\d\\d:\\d\\d ==== .*"))) << nextLine;
}

// A script that can no longer be read (the CD taken out while the box was open) stops the run with
// the system's error; the record says that the run ended there, rather than look like one that
// was killed.
TEST(RunRecord, EndsWhereAnErrorStopsTheRun)
{
    RecordFixture fixture;
    fixture.window.onCancelTryContinueBox = [&](const std::string&) {
        fixture.os.failReadAfter("D:\\CD\\data.txt", 12, 23);
        return BoxAnswer::Retry;
    };
    EXPECT_THROW(fixture.run("[Updates]\r\nfehlt.txt\r\n[Add-Ons]\r\n"), InOutError);
    const std::string record = Untimed(fixture.os.contentOf(kRecord));
    const std::string end = "Gewählt: Wiederholen\r\n" + EndLine("09:05:07", "0 min 0 s") + "\r\n";
    ASSERT_GT(record.size(), end.size());
    EXPECT_EQ(record.substr(record.size() - end.size()), end);
}

// Nothing has changed before the folder test, and nothing is written.
TEST(RunRecord, NoneForARunStoppedByItsFolderTest)
{
    RecordFixture fixture;
    // Takes away the talvo.exe that the fixture added, which makes the folder test fail.
    fixture.os.removeTree("C:\\Talvo\\talvo.exe");
    const RunResult result = fixture.run("[Updates]\r\n[Add-Ons]\r\n");
    EXPECT_FALSE(fixture.os.hasFile(kRecord));
    EXPECT_EQ(result.recordPath, "");
    EXPECT_EQ(fixture.window.log, Ending("Installation abgebrochen", false));
}

}  // namespace
}  // namespace talvo
