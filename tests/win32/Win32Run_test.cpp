#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "install/InstallationRun.h"
#include "platform/CopyTemporaryName.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/fake/FakeWindow.h"
#include "tests/names/CopyLeftoverCases.h"
#include "tests/names/PathLimitRuns.h"
#include "tests/win32/support/Files.h"
#include "tests/win32/support/HelperProcess.h"
#include "tests/win32/support/TempFolder.h"
#include "tests/win32/support/WindowsRefusals.h"

namespace talvo {
namespace {

using testing::AddAttributes;
using testing::AttributesOf;
using testing::FileNames;
using testing::ReadTextFile;
using testing::WriteTextFile;

// The real services with one exception: sleeps are recorded, not slept.
class RecordingSleeps : public Win32OsServices {
public:
    using Win32OsServices::Win32OsServices;
    void sleep(unsigned milliseconds) override { sleeps.push_back(milliseconds); }
    std::vector<unsigned> sleeps;
};

// The run takes its source folder from the working directory.
class InFolder {
public:
    explicit InFolder(const std::string& path)
    {
        wchar_t previous[MAX_PATH] = {};
        previous_.assign(previous, GetCurrentDirectoryW(MAX_PATH, previous));
        if (SetCurrentDirectoryW(WideName(path).c_str()) == FALSE) {
            throw std::runtime_error("cannot enter " + path);
        }
    }
    ~InFolder() { SetCurrentDirectoryW(previous_.c_str()); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    WideString previous_;
};

void MakeFolders(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        ASSERT_NE(CreateDirectoryW(WideName(path).c_str(), nullptr), FALSE) << path;
    }
}

// A CD folder and an installation folder with its programs; the updater is the test helper,
// which ends at once for a package.
class Win32Run : public ::testing::Test {
protected:
    Win32Run()
    {
        MakeFolders({cd, cd + "\\Strecken", cd + "\\Strecken\\Nord", cd + "\\pakete", install});
        WriteTextFile(install + "\\talvo.exe", "MZ");
    }

    void installUpdater()
    {
        ASSERT_NE(CopyFileW(WideName(testing::HelperProgram()).c_str(), WideName(install + "\\TalvoUpdate.exe").c_str(),
                            FALSE),
                  FALSE);
    }

    // A file as it comes from a CD: read-only.
    void cdFile(const std::string& name, const std::string& content)
    {
        const std::string path = cd + "\\" + name;
        if (AttributesOf(path) != INVALID_FILE_ATTRIBUTES) {
            SetFileAttributesW(WideName(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        WriteTextFile(path, content);
        AddAttributes(path, FILE_ATTRIBUTE_READONLY);
    }

    void run() { run(os); }
    void run(RecordingSleeps& system)
    {
        window.log.clear();
        system.sleeps.clear();
        InFolder inCd(cd);
        RunInstallation(system, window, install);
    }

    testing::TempFolder root;
    const std::string cd = root / "CD";
    const std::string install = root / "Talvo Spiel";
    testing::Trace trace;
    testing::FakeWindow window{trace};
    RecordingSleeps os;
};

TEST_F(Win32Run, CarriesOutAScriptOnRealFolders)
{
    installUpdater();
    cdFile("data.txt",
           "[Updates]\r\nStrecken\\Nord\\a.str\r\nliesmich.txt\r\npakete\\u1.upd\r\n"
           "[Add-Ons]\r\n[Delete]\r\nalt.dat\r\ngeschuetzt.dat\r\nfehlt.dat");
    cdFile("Strecken\\Nord\\a.str", "Strecke");
    cdFile("liesmich.txt", "Hinweise");
    cdFile("pakete\\u1.upd", "Paket");
    WriteTextFile(install + "\\alt.dat", "alt");
    WriteTextFile(install + "\\geschuetzt.dat", "alt");
    AddAttributes(install + "\\geschuetzt.dat", FILE_ATTRIBUTE_READONLY);

    run();

    EXPECT_EQ(ReadTextFile(install + "\\Strecken\\Nord\\a.str"), "Strecke") << "copied into created folders";
    EXPECT_EQ(ReadTextFile(install + "\\liesmich.txt"), "Hinweise");
    EXPECT_EQ(AttributesOf(install + "\\liesmich.txt") & FILE_ATTRIBUTE_READONLY, 0u) << "copies stay replaceable";
    EXPECT_EQ(ReadTextFile(install + "\\u1.upd"), "Paket") << "a package lands in the folder itself";
    EXPECT_EQ(AttributesOf(install + "\\alt.dat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(AttributesOf(install + "\\geschuetzt.dat"), INVALID_FILE_ATTRIBUTES) << "a read-only file goes too";

    // No updater window exists, so the waits never sleep.
    EXPECT_EQ(os.sleeps, (std::vector<unsigned>{4000, 4000, 4000, 6000, 4000}));
    const std::vector<std::string> tail(window.log.end() - 5, window.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Starte Add-On-Pakete, bitte warten", "",
                                              "--------------------------------", "", "Installation abgeschlossen"}));
    EXPECT_TRUE(window.startEnabled);
    EXPECT_TRUE(window.closeEnabled);
    EXPECT_EQ(window.progressMax, 9);
    EXPECT_EQ(window.progressPosition, 0);
    SetFileAttributesW(WideName(cd + "\\data.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_NE(DeleteFileW(WideName(cd + "\\data.txt").c_str()), FALSE) << "the script was left open";
}

// The next CD replaces and deletes what the one before installed from its read-only files, also
// what it left hidden (a hidden file on its CD) or read-only (as copies by older installers are),
// with the file calls refusing them as Windows does.
TEST_F(Win32Run, UnderWindowsRefusalsSecondCdReplacesWhatTheFirstInstalled)
{
    RecordingSleeps windows(testing::WindowsRefusals());
    installUpdater();
    cdFile("data.txt", "[Updates]\r\nStrecken\\Nord\\a.str\r\npakete\\u1.upd\r\nalt.dat\r\n[Add-Ons]\r\n");
    cdFile("Strecken\\Nord\\a.str", "erste CD");
    AddAttributes(cd + "\\Strecken\\Nord\\a.str", FILE_ATTRIBUTE_HIDDEN);
    cdFile("pakete\\u1.upd", "erstes Paket");
    cdFile("alt.dat", "veraltet");
    run(windows);
    ASSERT_EQ(window.log.back(), "Installation abgeschlossen");
    ASSERT_NE(AttributesOf(install + "\\Strecken\\Nord\\a.str") & FILE_ATTRIBUTE_HIDDEN, 0u);
    AddAttributes(install + "\\u1.upd", FILE_ATTRIBUTE_READONLY);

    cdFile("data.txt", "[Updates]\r\nStrecken\\Nord\\a.str\r\npakete\\u1.upd\r\n[Add-Ons]\r\n[Delete]\r\nalt.dat");
    cdFile("Strecken\\Nord\\a.str", "zweite CD");
    cdFile("pakete\\u1.upd", "zweites Paket");
    run(windows);

    EXPECT_EQ(window.log.back(), "Installation abgeschlossen");
    EXPECT_EQ(ReadTextFile(install + "\\Strecken\\Nord\\a.str"), "zweite CD");
    EXPECT_EQ(ReadTextFile(install + "\\u1.upd"), "zweites Paket");
    EXPECT_EQ(AttributesOf(install + "\\alt.dat"), INVALID_FILE_ATTRIBUTES);
}

// The shell reports the missing updater with a number up to 32; the run says so and stops before
// the add-ons and deletes.
TEST_F(Win32Run, MissingUpdaterIsLoggedAndStopsTheRun)
{
    cdFile("data.txt", "[Updates]\r\npakete\\u1.upd\r\n[Add-Ons]\r\naddon.tad\r\n[Delete]\r\nalt.dat");
    cdFile("pakete\\u1.upd", "Paket");
    cdFile("addon.tad", "Add-On");
    WriteTextFile(install + "\\alt.dat", "alt");

    run();

    const auto logged = [&](const std::string& line) {
        return std::find(window.log.begin(), window.log.end(), line) != window.log.end();
    };
    EXPECT_TRUE(logged("Start fehlgeschlagen (Datei nicht gefunden): " + install + "\\TalvoUpdate.exe"));
    EXPECT_EQ(window.log.back(), "Installation abgebrochen");
    EXPECT_EQ(ReadTextFile(install + "\\alt.dat"), "alt");
    EXPECT_FALSE(logged("Installiere: " + cd + "\\addon.tad"));
}

// Talvo still running holds its files: the run changes nothing until it is closed.
TEST_F(Win32Run, WaitsForAFileHeldByAnotherProgram)
{
    cdFile("data.txt", "[Updates]\r\nliesmich.txt\r\n[Add-Ons]\r\n[Delete]\r\nalt.dat");
    cdFile("liesmich.txt", "Hinweise neu");
    WriteTextFile(install + "\\liesmich.txt", "Hinweise alt");
    WriteTextFile(install + "\\alt.dat", "alt");
    std::vector<std::string> boxes;
    window.onRetryBox = [&](const std::string& text) {
        boxes.push_back(text);
        return BoxAnswer::Cancel;
    };
    {
        testing::HelperProcess talvo("lock", install + "\\liesmich.txt");
        run();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("\n" + install + "\\liesmich.txt\n"), std::string::npos) << boxes[0];
        EXPECT_EQ(window.log.back(), "Installation abgebrochen");
        EXPECT_EQ(ReadTextFile(install + "\\alt.dat"), "alt");

        window.onRetryBox = [&](const std::string& text) {
            boxes.push_back(text);
            talvo.stop();
            return BoxAnswer::Retry;
        };
        run();
    }
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(window.log.back(), "Installation abgeschlossen");
    EXPECT_EQ(ReadTextFile(install + "\\liesmich.txt"), "Hinweise neu");
    EXPECT_EQ(AttributesOf(install + "\\alt.dat"), INVALID_FILE_ATTRIBUTES);
}

// What copies that never ended left goes once the run goes on, read-only and hidden as a copy from
// the CD leaves it, but only what the record names: names that only look alike, a player's file of
// the pattern and a file another program holds stay.
TEST_F(Win32Run, UnderWindowsRefusalsRemovesOnlyTheLeftoversItsRecordNames)
{
    RecordingSleeps windows(testing::WindowsRefusals());
    MakeFolders({install + "\\neu", cd + "\\neu"});
    cdFile("data.txt", "[Updates]\r\nneu\\a.str\r\n[Add-Ons]\r\n");
    cdFile("neu\\a.str", "neu");
    std::string record = "\xEF\xBB\xBF";
    std::vector<std::string> staying = {"a.str", "~tlv0003.tmp", "~tlv2024.tmp"};
    for (const testing::LeftoverCase& leftover : testing::CopyLeftoverCases()) {
        const std::string path = install + "\\neu\\" + leftover.name;
        WriteTextFile(path, "teil");
        if (leftover.readOnly) {
            AddAttributes(path, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
        }
        record += "Kopie begonnen: " + path + "\r\n";
        if (!leftover.removed) {
            staying.push_back(leftover.name);
        }
    }
    WriteTextFile(install + "\\neu\\~tlv2024.tmp", "Notizen des Spielers");
    WriteTextFile(install + "\\neu\\~tlv0003.tmp", "teil");
    record += "Kopie begonnen: " + install + "\\neu\\~tlv0003.tmp\r\n";
    WriteTextFile(install + "\\TalvoInstall.log", record);
    {
        testing::HelperProcess holder("hold", install + "\\neu\\~tlv0003.tmp");
        run(windows);
    }
    EXPECT_EQ(window.log.back(), "Installation abgeschlossen");
    std::sort(staying.begin(), staying.end());
    EXPECT_EQ(FileNames(install + "\\neu"), staying);
    EXPECT_EQ(ReadTextFile(install + "\\neu\\~tlv2024.tmp"), "Notizen des Spielers");
    const std::string written = ReadTextFile(install + "\\TalvoInstall.log");
    EXPECT_NE(written.find("Rest einer abgebrochenen Kopie entfernt: " + install + "\\neu\\~tlv03A7.tmp\r\n"),
              std::string::npos)
        << written;
}

// Names that Windows takes for devices are refused before they reach the system.
TEST_F(Win32Run, RefusesDeviceNames)
{
    cdFile("data.txt", "[Updates]\r\nnul.txt\r\nStrecken\\CON\\a.str\r\n[Add-Ons]\r\n[Delete]\r\nCOM1\r\n");
    cdFile("Strecken\\Nord\\a.str", "Strecke");

    run();

    const std::string refused = "Eintrag übersprungen (unzulässiger Pfad): ";
    for (const char* entry : {"nul.txt", "Strecken\\CON\\a.str", "COM1"}) {
        EXPECT_NE(std::find(window.log.begin(), window.log.end(), refused + entry), window.log.end()) << entry;
    }
    EXPECT_EQ(window.log.back(), "Installation mit 3 Fehlern abgeschlossen");
    EXPECT_EQ(FileNames(install), (std::vector<std::string>{"TalvoInstall.log", "talvo.exe"}));
}

// A copy whose source is missing leaves no folders behind that the run made for it; a folder
// that was there before stays, and so does one that another program has put a file into.
TEST_F(Win32Run, FailedCopyRemovesTheFoldersItCreated)
{
    MakeFolders({install + "\\Strecken", install + "\\Fremd", install + "\\Fremd\\Neu"});
    WriteTextFile(install + "\\Fremd\\Neu\\belegt.txt", "fremd");
    cdFile("data.txt", "[Updates]\r\nStrecken\\Neu\\Tief\\fehlt.str\r\nFremd\\Neu\\Tief\\fehlt.str\r\n[Add-Ons]\r\n");
    // Past the box that names the missing files, the copies fail as they would without it.
    window.onCancelTryContinueBox = [](const std::string&) { return BoxAnswer::Continue; };

    run();

    EXPECT_EQ(window.log.back(), "Installation mit 2 Fehlern abgeschlossen");
    EXPECT_EQ(FileNames(install + "\\Strecken"), std::vector<std::string>{});
    EXPECT_EQ(FileNames(install + "\\Fremd\\Neu"), std::vector<std::string>{"belegt.txt"});
}

// The record as Notepad reads it: UTF-8 with its byte-order mark at the start only, CR LF line
// ends, and the folder's name beyond the code page as it is.
// A program that reads the record (an editor, a viewer following it) shares it as such programs
// do: the run writes every line all the same.
TEST_F(Win32Run, WritesItsRecordWhileAnotherProgramReadsIt)
{
    const std::string record = install + "\\TalvoInstall.log";
    WriteTextFile(record, "");
    const UniqueKernelHandle reader(CreateFileW(WideName(record).c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(reader.get(), INVALID_HANDLE_VALUE);
    cdFile("data.txt", "[Updates]\r\n[Add-Ons]\r\n");
    run();
    EXPECT_EQ(window.log.back(), "Installation abgeschlossen");
    const std::string bytes = ReadTextFile(record);
    EXPECT_NE(bytes.find("Installation abgeschlossen\r\n"), std::string::npos) << bytes;
    for (const std::string& line : window.log) {
        EXPECT_EQ(line.find("Protokoll konnte nicht"), std::string::npos) << line;
    }
}

TEST_F(Win32Run, KeepsItsRecordInUtf8WithCrLf)
{
    const std::string folder = root / "Łódź Талво";
    MakeFolders({folder});
    WriteTextFile(folder + "\\talvo.exe", "MZ");
    cdFile("data.txt", "[Updates]\r\na.str\r\nfehlt.str\r\n[Add-Ons]\r\n");
    cdFile("a.str", "Strecke");
    // The look before the first change finds the file missing on the CD; the player goes on.
    window.onCancelTryContinueBox = [](const std::string&) { return BoxAnswer::Continue; };
    {
        InFolder inCd(cd);
        RunInstallation(os, window, folder);
        RunInstallation(os, window, folder);
    }

    const std::string bytes = ReadTextFile(folder + "\\TalvoInstall.log");
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.find("\xEF\xBB\xBF", 3), std::string::npos);
    std::vector<std::string> lines;
    for (std::size_t at = 3; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a line without CR LF at its end";
        // Each line begins with the local time.
        const std::string line = bytes.substr(at, end - at);
        EXPECT_TRUE(std::regex_match(line, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9] .*"))) << line;
        lines.push_back(line.substr(std::min<std::size_t>(9, line.size())));
        EXPECT_EQ(lines.back().find('\n'), std::string::npos) << lines.back();
        at = end + 2;
        // The copy's temporary name is new for every copy.
        const std::string begun = "Kopie begonnen: " + folder + "\\";
        if (lines.back().rfind(begun, 0) == 0 && IsCopyTemporaryName(lines.back().substr(begun.size()))) {
            lines.back() = begun + "~tlvXXXX.tmp";
        }
    }
    // The test program's own version resource; Windows' own version is "major.minor.build".
    const std::regex header(
        "==== [-0-9]{10} [:0-9]{8}, TalvoInstall 2\\.3\\.40\\.5, Windows [0-9]+\\.[0-9]+\\.[0-9]+, CD: .*");
    const std::string headerEnd = ", CD: " + cd + ", Ordner: " + folder + " ====";
    const auto run = [&](const char* replaced) {
        return std::vector<std::string>{
            "Prüfe die Dateien der CD, bitte warten",
            "Meldung „Talvo“:",
            "  Diese Datei fehlt auf der CD:",
            "  " + cd + "\\fehlt.str",
            "  Die CD ist beschädigt oder unvollständig.",
            "  Legen Sie eine unbeschädigte CD ein, oder kopieren Sie die fehlende Datei an ihren Ort.",
            "  „Wiederholen“ prüft noch einmal.",
            "  „Weiter“ installiert trotzdem; die genannten Dateien bleiben dann unverändert.",
            "  „Abbrechen“ beendet die Installation, ohne etwas zu ändern.",
            "Gewählt: Weiter",
            "",
            "Starte Programm-Update, bitte warten",
            "",
            "Schließen Sie die nach dem Vorgang erscheinende Updatemeldung",
            "",
            "Kopie begonnen: " + folder + "\\~tlvXXXX.tmp",
            "Kopiert: " + cd + "\\a.str -> " + folder + "\\a.str" + replaced,
            "Kopieren fehlgeschlagen (Datei nicht gefunden): " + cd + "\\fehlt.str -> " + folder + "\\fehlt.str",
            "",
            "Starte Add-On-Pakete, bitte warten",
            "",
            "",
            "Protokoll: " + folder + "\\TalvoInstall.log",
            "--------------------------------",
            "",
            "Installation mit 1 Fehler abgeschlossen",
        };
    };
    // With its header and its end line.
    const std::size_t runLines = run("").size() + 2;
    ASSERT_EQ(lines.size(), 2 * runLines);
    for (const auto& [start, replaced] : {std::pair{std::size_t{0}, ""}, std::pair{runLines, " (ersetzt)"}}) {
        const std::string& first = lines[start];
        EXPECT_TRUE(std::regex_match(first, header)) << first;
        ASSERT_GT(first.size(), headerEnd.size());
        EXPECT_EQ(first.substr(first.size() - headerEnd.size()), headerEnd);
        const std::vector<std::string> body(lines.begin() + static_cast<std::ptrdiff_t>(start) + 1,
                                            lines.begin() + static_cast<std::ptrdiff_t>(start + runLines - 1));
        EXPECT_EQ(body, run(replaced));
        const std::string& last = lines[start + runLines - 1];
        EXPECT_TRUE(std::regex_match(last, std::regex("==== Ende [:0-9]{8}, Dauer [0-9]+ min [0-9]+ s ===="))) << last;
    }
    EXPECT_EQ(window.log.back(), "Installation mit 1 Fehler abgeschlossen");
}

// The long-path form, so that set-up reaches where the plain paths of the code under test do not.
WideString LongForm(const std::string& path)
{
    return L"\\\\?\\" + WideName(path);
}

// A folder with the folders on the way, which may exist already.
void MakeLongFolder(const std::string& path)
{
    const WideString wide = LongForm(path) + L"\\";
    for (std::size_t at = wide.find(L'\\', 4); at != WideString::npos; at = wide.find(L'\\', at + 1)) {
        CreateDirectoryW(wide.substr(0, at).c_str(), nullptr);
    }
}

void WriteLongFile(const std::string& path, const std::string& content)
{
    MakeLongFolder(path.substr(0, path.rfind('\\')));
    const HANDLE created =
        CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE) << path;
    const UniqueKernelHandle file(created);
    DWORD written = 0;
    ASSERT_NE(WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr), FALSE);
}

// The run's layout on real folders; its programs are the test helper, which ends at once when
// it is given no task of its own.
class Win32LimitRunner : public testing::LimitRunner {
public:
    std::string root() override { return root_.path(); }
    OsServices& start(const testing::LimitLayout& layout) override
    {
        for (const std::string& folder : layout.folders) {
            MakeLongFolder(folder);
        }
        for (const auto& [path, content] : layout.files) {
            WriteLongFile(path, content);
        }
        for (const std::string& program : layout.programs) {
            MakeLongFolder(program.substr(0, program.rfind('\\')));
            if (CopyFileW(WideName(testing::HelperProgram()).c_str(), LongForm(program).c_str(), FALSE) == FALSE) {
                ADD_FAILURE() << "cannot copy the helper to " << program;
            }
        }
        inCd_.emplace(layout.cd);
        return os_;
    }

private:
    testing::TempFolder root_;
    RecordingSleeps os_;
    std::optional<InFolder> inCd_;
};

class Win32RunLimits : public ::testing::TestWithParam<testing::LimitCase> {};

// Wine takes longer paths than Windows: what is refused here is refused by the program itself.
TEST_P(Win32RunLimits, RunKeepsWindowsLimitsUnderWine)
{
    Win32LimitRunner runner;
    for (const std::string& difference : RunLimitCase(runner, GetParam())) {
        ADD_FAILURE() << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Win32RunLimits, ::testing::ValuesIn(testing::PathLimitCases()),
                         [](const ::testing::TestParamInfo<testing::LimitCase>& row) { return row.param.name; });

}  // namespace
}  // namespace talvo
