/*
 * Runs the installer with one of its paths at an exact length and reports where the outcome
 * differs from Windows. LayOut turns a row into folders, files, a script and the results expected
 * of a success; the runner puts the layout in place, and RunLimitCase starts the installation on
 * it. The log, the observer's list of started programs and the files left behind are then
 * compared. A row with a failure text reverses part of this: nothing may have been started.
 */
#include "tests/names/PathLimitRuns.h"

#include <ostream>

#include "install/InstallationRun.h"
#include "tests/fake/FakeWindow.h"
#include "tests/fake/RecordingObserver.h"
#include "tests/names/WindowsNameTable.h"

namespace talvo::testing {

namespace {

// These must match the log letter for letter: the first two are compared with its last line, the
// others with a failure line up to its reason.
const char* const kCompleted = "Installation abgeschlossen";
const char* const kOneFailure = "Installation mit 1 Fehler abgeschlossen";
const char* const kCopyTooLong = "Kopieren fehlgeschlagen (Pfad zu lang)";
const char* const kStartTooLong = "Start fehlgeschlagen (Pfad zu lang)";

// A steam locomotive, U+1F682: two UTF-16 units, four bytes of UTF-8.
const char* const kBeyondPlane = "\xF0\x9F\x9A\x82";

// Rows come in pairs, the greatest length that works and one unit more, so that a limit that is
// off by one in either direction fails a row.
std::vector<LimitCase> MakeCases()
{
    using P = LimitedPath;
    return {
        {"CopyFromASourceOf259Units", P::CopySource, 259, "", kCompleted},
        {"CopyFromASourceOf260Units", P::CopySource, 260, kCopyTooLong, kOneFailure},
        {"CopyToATargetOf259Units", P::CopyTarget, 259, "", kCompleted},
        {"CopyToATargetOf260Units", P::CopyTarget, 260, kCopyTooLong, kOneFailure},
        // Windows creates no folder that leaves no room for an 8.3 name inside it; the copy into
        // it then finds no folder.
        {"NewFolderOf247Units", P::NewFolder, 247, "", kCompleted},
        {"NewFolderOf248Units", P::NewFolder, 248, "Kopieren fehlgeschlagen (Ordner nicht gefunden)", kOneFailure},
        {"DeleteOf259Units", P::Deleted, 259, "", kCompleted},
        {"DeleteOf260Units", P::Deleted, 260, "Löschen fehlgeschlagen (Pfad zu lang)", kOneFailure},
        {"ProgramOf259Units", P::Program, 259, "", kCompleted},
        {"ProgramOf260Units", P::Program, 260, kStartTooLong, kOneFailure},
        // The package the updater is given is its copy in the installation folder: a copy that
        // cannot be made starts no updater.
        {"PackageOf259Units", P::Package, 259, "", kCompleted},
        {"PackageOf260Units", P::Package, 260, kCopyTooLong, kOneFailure},
        {"UpdaterOf259Units", P::Updater, 259, "", kCompleted},
        {"UpdaterOf260Units", P::Updater, 260, kStartTooLong, "Installation abgebrochen"},
        {"AddOnOf259Units", P::AddOn, 259, "", kCompleted},
        {"AddOnOf260Units", P::AddOn, 260, kStartTooLong, kOneFailure},
    };
}

std::string WithBeyondPlane(const std::string& text)
{
    return text + kBeyondPlane;
}

// Folders of "p" that take `units` UTF-16 units, each with its "\": parts of at most 100
// characters, which every file system takes.
std::string Padding(std::size_t units)
{
    std::string padding;
    // The final "\" is part of the count: for 120 units the loop adds 50 letters and "\", leaving
    // 69, and the last part is 68 letters and "\". At least 50 units remain after a round, so the
    // last part is never empty then. `units` must not be 0, as the subtraction below is unsigned.
    while (units > 100) {
        padding += std::string(50, 'p') + "\\";
        units -= 51;
    }
    return padding + std::string(units - 1, 'p') + "\\";
}

// The units that `path` + "\" leaves of `units` for what follows it.
std::size_t UnitsAfter(const std::string& path, std::size_t units)
{
    // The result is unsigned, so `path` must be shorter than `units`. A path of 20 units leaves
    // 238 of 259; taking off 5 for "a.str" gives 233 for the padding, and 20 + 1 + 233 + 5 is 259
    // again.
    return units - Utf16Units(path) - 1;
}

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('\\'));
}

// A row laid out below a root: what is set up, the script, and what the run must have done when
// it carries the step out.
struct Laid {
    LimitLayout given;
    std::string script;
    // Compared in full, so a row that names no program here also demands that none was started.
    std::vector<std::string> launched;
    std::string copied;  // a file the run makes
    std::string folder;  // a folder the run makes
    std::string gone;    // a file the run deletes
};

Laid LayOut(const LimitCase& row, const std::string& root)
{
    Laid laid;
    LimitLayout& given = laid.given;
    given.cd = WithBeyondPlane(root + "\\CD");
    given.install = WithBeyondPlane(root + "\\Talvo");
    // Up to here the CD's path is three units shorter than the installation folder's. The added
    // part makes it three units longer, so a source of 260 units has a target of 257.
    if (row.path == LimitedPath::CopySource) {
        // Longer than the installation folder, so that only the source reaches the length.
        given.cd += "\\Kopie";
    }
    if (row.path == LimitedPath::Updater) {
        // The updater's name is fixed, so the installation folder itself has to grow. Padding
        // counts a "\" at its end; that one is cut off and one is put in front instead, which
        // keeps the sum right.
        const std::string padding = Padding(row.units - Utf16Units("\\TalvoUpdate.exe") - Utf16Units(given.install));
        given.install += "\\" + padding.substr(0, padding.size() - 1);
    }
    const std::string& cd = given.cd;
    const std::string& install = given.install;
    // Built only now, since both paths must contain the lengthened installation folder.
    const std::string updater = install + "\\TalvoUpdate.exe";
    const std::string manager = install + "\\TalvoVerwaltung.exe";
    given.files.push_back({install + "\\talvo.exe", "MZ"});
    given.programs = {updater, manager};

    std::string updates;
    std::string addOns;
    std::string deletes;
    switch (row.path) {
    case LimitedPath::CopySource:
    case LimitedPath::CopyTarget: {
        const std::string& longer = row.path == LimitedPath::CopySource ? cd : install;
        // The 5 units taken off are those of "a.str". The same entry serves for both sides, and
        // the side not under test stays three units shorter.
        const std::string entry = Padding(UnitsAfter(longer, row.units) - 5) + "a.str";
        given.files.push_back({cd + "\\" + entry, "neu"});
        // The target's folder is set up beforehand: for a file at 259 units it has 253, more than
        // the 247 of a new folder, so the run could not create it and the row would test the wrong
        // limit.
        given.folders.push_back(FolderOf(install + "\\" + entry));
        updates = entry;
        laid.copied = install + "\\" + entry;
        break;
    }
    case LimitedPath::NewFolder: {
        // Here the folder without its final "\" has to reach the length, while Padding counts that
        // "\", hence one unit more. The folder is not set up, because the run must create it.
        const std::string entry = Padding(UnitsAfter(install, row.units) + 1) + "a.str";
        given.files.push_back({cd + "\\" + entry, "neu"});
        updates = entry;
        laid.copied = install + "\\" + entry;
        laid.folder = FolderOf(laid.copied);
        break;
    }
    case LimitedPath::Deleted: {
        const std::string entry = Padding(UnitsAfter(install, row.units) - 5) + "a.dat";
        given.files.push_back({install + "\\" + entry, "alt"});
        deletes = entry;
        laid.gone = install + "\\" + entry;
        break;
    }
    case LimitedPath::Program: {
        const std::string entry = Padding(UnitsAfter(cd, row.units) - 9) + "setup.exe";
        given.programs.push_back(cd + "\\" + entry);
        updates = entry;
        laid.launched = {cd + "\\" + entry};
        break;
    }
    case LimitedPath::Package: {
        const std::string entry = std::string(UnitsAfter(install, row.units) - 4, 'u') + ".upd";
        given.files.push_back({cd + "\\" + entry, "Paket"});
        updates = entry;
        laid.copied = install + "\\" + entry;
        laid.launched = {updater};
        break;
    }
    case LimitedPath::Updater:
        given.files.push_back({cd + "\\u1.upd", "Paket"});
        updates = "u1.upd";
        laid.launched = {updater};
        break;
    case LimitedPath::AddOn: {
        const std::string entry = Padding(UnitsAfter(cd, row.units) - 7) + "lok.tad";
        given.files.push_back({cd + "\\" + entry, "Paket"});
        addOns = entry;
        laid.launched = {manager};
        break;
    }
    }
    // A section without an entry gets no line at all, not an empty one.
    const auto section = [](const std::string& entry) { return entry.empty() ? "" : entry + "\r\n"; };
    laid.script = "[Updates]\r\n" + section(updates) + "[Add-Ons]\r\n" + section(addOns);
    if (!deletes.empty()) {
        laid.script += "[Delete]\r\n" + section(deletes);
    }
    given.files.push_back({cd + "\\data.txt", laid.script});
    return laid;
}

// The log's failure lines up to their reason: "Kopieren fehlgeschlagen (Pfad zu lang)".
std::vector<std::string> Failures(const std::vector<std::string>& log)
{
    std::vector<std::string> failures;
    for (const std::string& line : log) {
        const auto reason = line.find(" fehlgeschlagen (");
        if (reason != std::string::npos || line.rfind("Eintrag übersprungen", 0) == 0) {
            // Cuts "Kopieren fehlgeschlagen (Pfad zu lang): ..." just behind the bracket. A line
            // without "): " turns into an empty text, because npos + 1 is 0; it still counts as a
            // failure and shows up as a difference. Skipped entries are collected too, although no
            // row expects one, so that they cannot pass unnoticed.
            failures.push_back(line.substr(0, line.find("): ") + 1));
        }
    }
    return failures;
}

std::string Listed(const std::vector<std::string>& lines)
{
    std::string text = "{";
    for (const std::string& line : lines) {
        text += (text.size() > 1 ? ", \"" : "\"") + line + "\"";
    }
    return text + "}";
}

}  // namespace

const std::vector<LimitCase>& PathLimitCases()
{
    static const std::vector<LimitCase> cases = MakeCases();
    return cases;
}

void PrintTo(const LimitCase& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<std::string> RunLimitCase(LimitRunner& runner, const LimitCase& row)
{
    const Laid laid = LayOut(row, runner.root());
    OsServices& os = runner.start(laid.given);
    Trace trace;
    FakeWindow window{trace};
    RecordingObserver observer;
    RunInstallation(os, window, laid.given.install, &observer);

    std::vector<std::string> differences;
    const bool carriedOut = row.failure.empty();
    const std::vector<std::string> expected = carriedOut ? std::vector<std::string>{} : std::vector{row.failure};
    // The whole list is compared, so a second failure besides the expected one is a difference
    // too.
    if (const std::vector<std::string> failures = Failures(window.log); failures != expected) {
        differences.push_back("failures " + Listed(failures) + ", on Windows " + Listed(expected));
    }
    if (window.log.empty() || window.log.back() != row.lastLine) {
        differences.push_back("last line \"" + (window.log.empty() ? "" : window.log.back()) + "\", on Windows \"" +
                              row.lastLine + "\"");
    }
    // In a failing row the step under test is the one that would have started a program, or the
    // row starts none.
    const std::vector<std::string> launched = carriedOut ? laid.launched : std::vector<std::string>{};
    if (observer.launched != launched) {
        differences.push_back("started " + Listed(observer.launched) + ", on Windows " + Listed(launched));
    }
    if (carriedOut && !laid.copied.empty() && !os.fileExists(laid.copied)) {
        differences.push_back(laid.copied + " was not copied");
    }
    if (carriedOut && !laid.gone.empty() && os.fileExists(laid.gone)) {
        differences.push_back(laid.gone + " was not deleted");
    }
    // Checked in both directions: at 248 units the folder must be absent, not merely unused.
    if (!laid.folder.empty() && os.directoryExists(laid.folder) != carriedOut) {
        differences.push_back(laid.folder + (carriedOut ? " was not created" : " was created"));
    }
    return differences;
}

}  // namespace talvo::testing
