#include "tools/talvocheck/Findings.h"

#include <algorithm>

#include "install/ScriptEntries.h"
#include "platform/LogText.h"
#include "platform/PlatformErrors.h"
#include "platform/UnicodeCase.h"
#include "platform/Utf8.h"
#include "platform/WindowsPath.h"
#include "tools/talvocheck/ScriptFacts.h"
#include "tools/talvocheck/ShownText.h"

namespace talvo::check {

namespace {

// The characters the installer's reader makes of a UTF-8 byte-order mark.
const std::string kBomAsRead = Cp1252ToUtf8(kUtf8Bom);
const char* const kSaveAsAnsi = "save the file as Windows-1252 (\"ANSI\"), or let --fixed FILE write such a copy";
const char* const kSaveWithCrLf = "save it with CR LF line ends, or let --fixed FILE write such a copy";
// What follows when line 1 fails for a cause that a finding of its own names.
const char* const kHeaderFails =
    ", so line 1 is not exactly \"[Updates]\" and the installer stops at once, installing nothing";

bool SameIgnoringCase(const std::string& a, std::string_view b)
{
    return FoldCase(a) == FoldCase(b);
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string Plural(std::size_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

void Add(ReportLine& line, Severity severity, const char* code, std::string text)
{
    line.findings.push_back({severity, code, std::move(text)});
}

// The failure the installer logs for the action at `index`, which follows it directly.
const LoggedFailure* LoggedAfter(const std::vector<Action>& actions, std::size_t index)
{
    return index + 1 < actions.size() ? std::get_if<LoggedFailure>(&actions[index + 1]) : nullptr;
}

std::string AndLogs(const LoggedFailure* logged)
{
    return logged != nullptr ? "; the installer logs " + Quoted(logged->text) : std::string();
}

}  // namespace

FindingsBuilder::FindingsBuilder(const DryRunPaths& paths, const ScriptFacts& facts, const CdNames& names,
                                 std::int64_t lineCount)
        : paths_(paths), facts_(facts), names_(names), lineCount_(lineCount)
{}

void FindingsBuilder::addUnreadable(ReportLine& line, const std::string& hostFolder, const std::string& lookedFor)
{
    std::string shown = hostFolder;
    for (const CdNames::Unreadable& folder : names_.unreadable) {
        if (folder.hostPath == hostFolder) {
            shown = folder.shown;
        }
    }
    Add(line, Severity::Error, "unreadable-folder",
        "the folder " + Quoted(shown) +
            " cannot be read here (no permission to list it), so nothing in it can be checked" +
            (lookedFor.empty() ? std::string() : ", " + Quoted(lookedFor) + " included") +
            "; make it readable and check again");
    reportedUnreadable_.insert(hostFolder);
}

// A source that cannot be told to be on the CD or not: one finding for its folder, not one per file.
bool FindingsBuilder::behindUnreadableFolder(ReportLine& entry, const std::string& path)
{
    const std::optional<std::string> folder = paths_.unreadableFolderOn(path);
    if (!folder) {
        return false;
    }
    if (reportedUnreadable_.count(*folder) == 0) {
        addUnreadable(entry, *folder, path);
    }
    return true;
}

// Why Windows refuses to write or delete `path`, from its error number and what lies there now.
std::string FindingsBuilder::whyRefused(int error, const std::string& path, const std::string& other) const
{
    if (error == kNameTooLong) {
        // Counted as Windows counts, in UTF-16 units.
        const std::string& longer = PathLength(path) >= PathLength(other) ? path : other;
        return "the path " + Quoted(longer) + " has " + std::to_string(PathLength(longer)) +
               " characters, more than the " + std::to_string(kMaxFilePath) + " Windows allows";
    }
    if (error == kErrorPathNotFound) {
        return "its folder is missing and cannot be created";
    }
    if (error != kErrorAccessDenied) {
        return "Windows answers " + Quoted(InOutErrorText(error));
    }
    const HostState there = paths_.stateOf(paths_.locate(path));
    if (there.kind == PathKind::Directory) {
        return "a folder of that name is in the way";
    }
    if (there.readOnly) {
        return "the file there is read-only";
    }
    if (there.hidden) {
        return "the file there is hidden";
    }
    return "the file there is read-only or hidden";
}

bool FindingsBuilder::onCd(const std::string& path) const
{
    const Located where = paths_.locate(path);
    return where.place == Located::Place::Cd && paths_.kindOf(where) == PathKind::File;
}

void FindingsBuilder::checkHeader(ReportLine& line)
{
    headerAccepted_ = line.record.beginsSection == ScriptSection::Updates;
    if (headerAccepted_) {
        return;
    }
    // Causes that a finding of their own names (a byte-order mark, line ends) are left to it.
    std::vector<std::string> reasons;
    bool namedElsewhere = false;
    std::string first = line.text;
    if (lineCount_ == 0) {
        reasons.push_back("the script is empty");
    }
    if (facts_.utf8BOM) {
        namedElsewhere = true;
        first.erase(0, kBomAsRead.size());
    } else if (facts_.savedAsUtf16) {
        reasons.push_back("the file is saved as UTF-16, which the installer reads byte by byte; " +
                          std::string(kSaveAsAnsi));
    }
    if (const auto lf = first.find('\n'); lf != std::string::npos) {
        namedElsewhere = true;
        first.erase(lf);
    }
    const std::string trimmed = Trimmed(first);
    if (SameIgnoringCase(trimmed, kUpdatesMarker)) {
        if (trimmed != first) {
            reasons.push_back("it has leading or trailing blanks");
        }
        if (trimmed != kUpdatesMarker) {
            reasons.push_back("its letter case differs");
        }
    } else if (reasons.empty() && !namedElsewhere) {
        reasons.push_back(first.empty() ? "line 1 is empty" : "line 1 is " + Quoted(first));
    }
    if (reasons.empty()) {
        headerFailsElsewhere_ = true;
        return;
    }
    std::string text = "line 1 is not exactly \"[Updates]\": ";
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        text += (i == 0 ? "" : "; ") + reasons[i];
    }
    Add(line, Severity::Error, "header", text + "; the installer stops at once and installs nothing");
}

void FindingsBuilder::checkEncoding(ReportLine& line)
{
    if (line.number() == 1 && facts_.utf8BOM) {
        Add(line, Severity::Error, "bom",
            "the file starts with a UTF-8 byte-order mark (EF BB BF), which the installer reads as the characters "
            "\"" +
                kBomAsRead + "\" at the start of line 1" + std::string(headerFailsElsewhere_ ? kHeaderFails : "") +
                "; " + kSaveAsAnsi);
    }
    if (!facts_.savedAsUtf8) {
        return;
    }
    // The line's bytes in the file: the installer's reader decoded them from Windows-1252, which
    // gives every byte a character of its own, so the way back is exact.
    std::string bytes = Utf8ToCp1252(line.text).value_or(line.text);
    if (line.number() == 1 && facts_.utf8BOM) {
        bytes.erase(0, kUtf8Bom.size());
    }
    if (!HasHighBytes(bytes)) {
        return;
    }
    const std::string read = Cp1252ToUtf8(bytes);
    const std::optional<std::string> meant = Utf8AsCp1252Shown(bytes);
    Add(line, Severity::Error, "utf-8",
        "the file is saved as UTF-8: the installer reads this line as " + Shown(read) + ", meant as " +
            Shown(meant ? Cp1252ToUtf8(*meant) : read) + "; " + kSaveAsAnsi);
}

void FindingsBuilder::checkLineEnds(ReportLine& entry)
{
    const auto lfs = static_cast<std::size_t>(std::count(entry.text.begin(), entry.text.end(), '\n'));
    // In UTF-16 every CR and LF is followed by a zero byte: the header's finding names the cause.
    if (lfs == 0 || facts_.savedAsUtf16) {
        return;
    }
    const std::string follows = entry.number() == 1 && headerFailsElsewhere_ ? kHeaderFails : "";
    if (!facts_.hasCr && lineCount_ == 1) {
        Add(entry, Severity::Error, "lf-only",
            "LF-only line ends: the installer reads the whole file as one line (" + Plural(lfs, "LF") + " without CR)" +
                follows + "; " + kSaveWithCrLf);
    } else {
        Add(entry, Severity::Error, "mixed-line-ends",
            "mixed line ends: this line holds " + Plural(lfs, "LF") +
                " without CR, so the installer reads what an editor shows as " + std::to_string(lfs + 1) +
                " lines as this one line" + follows + "; " + kSaveWithCrLf);
    }
}

// A line that was meant as a marker but is not taken for one: the installer treats it as an entry.
bool FindingsBuilder::checkMarkerLookalike(ReportLine& entry)
{
    if (entry.record.beginsSection) {
        return false;
    }
    // Every marker is a bracketed word of 8 or 9 characters.
    const auto bracket = entry.text.find('[');
    if (bracket == std::string::npos || entry.text.size() < kDeleteMarker.size()) {
        return false;
    }
    const std::string trimmed = Trimmed(entry.text);
    for (const std::string_view* marker : {&kUpdatesMarker, &kAddOnsMarker, &kDeleteMarker}) {
        if (!SameIgnoringCase(trimmed, *marker)) {
            continue;
        }
        std::string why;
        const char* code = "marker-misplaced";
        if (trimmed != entry.text) {
            why = "it has leading or trailing blanks";
            code = "marker-blanks";
        } else if (trimmed != *marker) {
            why = "its letter case differs";
            code = "marker-case";
        } else if (marker == &kUpdatesMarker) {
            why = "it counts only as line 1";
        } else if (marker == &kAddOnsMarker) {
            why = "it is recognised only in the update section";
        } else {
            why = "it is recognised only in the add-on section, after \"[Add-Ons]\"";
        }
        // What the marker would have begun is taken for more of this section: said here, once.
        std::string follows;
        if (marker == &kAddOnsMarker && entry.record.section == ScriptSection::Updates) {
            addOnsLookalike_ = true;
            follows = ", and the lines after it for update entries, up to a line \"[Add-Ons]\"";
        } else if (marker == &kDeleteMarker && entry.record.section != ScriptSection::Delete) {
            deleteLookalike_ = true;
            follows = std::string(", and the lines after it, meant for deletion, for ") +
                      (entry.record.section == ScriptSection::Updates ? "update entries" : "add-on packages") +
                      " too; their files are not looked for on the CD";
        }
        Add(entry, Severity::Error, code,
            "the marker " + Quoted(*marker) + " is not recognised here (" + why +
                "), so the installer takes the line for an entry" + follows);
        return true;
    }
    return false;
}

void FindingsBuilder::checkEntryText(ReportLine& entry)
{
    const std::string& text = entry.text;
    const ScriptSection section = *entry.record.section;
    if (section == ScriptSection::Updates && !text.empty() && CharacterCount(text) <= 3) {
        Add(entry, Severity::Warning, "short-line",
            "a line of 3 characters or fewer is no entry: the installer skips it");
        return;
    }
    if (section == ScriptSection::AddOns && text.empty()) {
        Add(entry, Severity::Error, "empty-addon",
            "an empty line in the add-on section hands the add-on manager a bare \" /s\" after the CD folder");
        return;
    }
    if (section == ScriptSection::Updates && !text.empty() && IsBlank(text.back()) &&
        ClassifyUpdateEntry(text) == EntryStep::File) {
        const EntryStep meant = ClassifyUpdateEntry(Trimmed(text));
        if (meant == EntryStep::Program || meant == EntryStep::UpdatePackage) {
            Add(entry, Severity::Error, "blank-kind",
                std::string("the blank or tab at the end makes the entry a file to copy, not ") +
                    (meant == EntryStep::Program ? "a program to start" : "an update package for the updater"));
            return;
        }
    }
    if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back()))) {
        Add(entry, Severity::Warning, "blank-entry",
            "the entry has leading or trailing blanks or tabs: they count for the entry's kind (EXE, UPD), and "
            "only trailing blanks drop out of the file name");
    }
}

// The installer's own rule says why it refuses the entry; a program or package to start or hand
// on must lie on the CD, which a path that leaves its folder cannot.
void FindingsBuilder::checkRefused(ReportLine& entry, const RefusedEntry& refused, const LoggedFailure* logged)
{
    const ScriptSection section = *entry.record.section;
    const EntryStep kind = ClassifyUpdateEntry(entry.text);
    const bool source =
        section == ScriptSection::AddOns ||
        (section == ScriptSection::Updates && (kind == EntryStep::Program || kind == EntryStep::UpdatePackage));
    if (refused.fault == EntryFault::ForbiddenByte) {
        Add(entry, Severity::Error, "forbidden-byte",
            "the entry " + Shown(entry.text) +
                " holds a byte that no Windows name holds (a control character such as NUL or TAB, or one of "
                "< > \" | ? *), so Windows would read another name: the installer refuses it and skips the entry" +
                AndLogs(logged));
    } else if (refused.fault == EntryFault::LeavesFolder && source) {
        Add(entry, Severity::Error, "source-outside-cd",
            "the " +
                std::string(section == ScriptSection::AddOns ? "add-on package "
                            : kind == EntryStep::Program     ? "program "
                                                             : "update package ") +
                Quoted(refused.entry) +
                " is not on the CD (the path leaves the CD's folder): the installer starts and hands on only files "
                "of the CD, refuses it and skips the entry" +
                AndLogs(logged));
    } else {
        Add(entry, Severity::Error, "refused-path",
            "the installer refuses the path " + Quoted(refused.entry) +
                " (it would reach outside its folder or name a device) and skips the entry" + AndLogs(logged));
    }
}

// `sourcesMatter` is false for a line whose real fault has been named already.
void FindingsBuilder::checkActions(ReportLine& entry, bool sourcesMatter)
{
    const ScriptSection section = *entry.record.section;
    const std::vector<Action>& actions = entry.record.actions;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Action& action = actions[i];
        const LoggedFailure* logged = LoggedAfter(actions, i);
        if (const auto* copy = std::get_if<CopyFile>(&action)) {
            if (!copy->sourceOnCd) {
                if (sourcesMatter && !behindUnreadableFolder(entry, copy->source)) {
                    Add(entry, Severity::Error, "missing-source",
                        "the file to copy is not on the CD: " + Quoted(copy->source) + AndLogs(logged));
                }
            } else if (logged != nullptr) {
                Add(entry, Severity::Error, "copy-fails",
                    "the copy to " + Quoted(copy->target) +
                        " fails: " + whyRefused(logged->error, copy->target, copy->source) + AndLogs(logged));
            }
        } else if (const auto* start = std::get_if<StartProgram>(&action)) {
            if (section == ScriptSection::AddOns) {
                // The manager's parameter text is the package path followed by its switch.
                const std::string& parameters = start->parameters.value_or("");
                const std::size_t switchLength = std::min<std::size_t>(parameters.size(), 3);
                const std::string package = parameters.substr(0, parameters.size() - switchLength);
                if (sourcesMatter && !entry.text.empty() && !onCd(package) && !behindUnreadableFolder(entry, package)) {
                    Add(entry, Severity::Error, "missing-addon",
                        "the add-on package is not on the CD: " + Quoted(package));
                }
            }
            if (!start->inInstallFolder && section != ScriptSection::AddOns && !start->found) {
                if (sourcesMatter && !behindUnreadableFolder(entry, start->program)) {
                    Add(entry, Severity::Error, "missing-program",
                        "the program to start is not on the CD: " + Quoted(start->program) + AndLogs(logged));
                }
            } else if (logged != nullptr) {
                Add(entry, Severity::Error, "start-fails",
                    "the program " + Quoted(start->program) + " cannot be started" + AndLogs(logged));
            }
        } else if (const auto* notOnCd = std::get_if<AddOnNotOnCd>(&action)) {
            if (sourcesMatter && !behindUnreadableFolder(entry, notOnCd->package)) {
                Add(entry, Severity::Error, "missing-addon",
                    "the add-on package is not on the CD: " + Quoted(notOnCd->package) + AndLogs(logged));
            }
        } else if (const auto* refused = std::get_if<RefusedEntry>(&action)) {
            checkRefused(entry, *refused, logged);
        } else if (const auto* tooLong = std::get_if<LaunchTooLong>(&action)) {
            Add(entry, Severity::Error, "path-too-long",
                "the path " + Quoted(ShownInLog(tooLong->path)) + " has " + std::to_string(PathLength(tooLong->path)) +
                    " characters, more than the " + std::to_string(kMaxFilePath) +
                    " that Windows allows: the installer does not start the program" + AndLogs(logged));
        } else if (const auto* removal = std::get_if<DeleteFile>(&action)) {
            if (removal->copiedByLine != 0) {
                Add(entry, Severity::Error, "deletes-copied",
                    "deletes " + Quoted(removal->file) + ", which line " + std::to_string(removal->copiedByLine) +
                        " copies");
            } else if (logged != nullptr) {
                Add(entry, Severity::Error, "delete-fails",
                    "the file " + Quoted(removal->file) + " cannot be deleted: " +
                        whyRefused(logged->error, removal->file, removal->file) + AndLogs(logged));
            }
        } else if (const auto* box = std::get_if<ErrorBox>(&action)) {
            stopped_ = true;
            if (headerAccepted_) {
                Add(entry, Severity::Error, "run-stops", "the installer stops here: " + Quoted(box->text));
            }
        }
    }
}

void FindingsBuilder::check(ReportLine& line)
{
    if (line.number() == 1) {
        checkHeader(line);
    }
    checkEncoding(line);
    addOnsFound_ = addOnsFound_ || line.record.beginsSection == ScriptSection::AddOns;
    if (line.record.beginsSection) {
        deleteLookalike_ = false;
    }
    const bool isEntry = line.record.section && line.record.section != ScriptSection::Header && !line.pastEnd;
    const bool lookalike = isEntry && checkMarkerLookalike(line);
    if (isEntry && !lookalike) {
        checkEntryText(line);
    }
    if (line.record.section) {
        checkActions(line, !lookalike && !deleteLookalike_);
    }
    checkLineEnds(line);
}

void FindingsBuilder::checkEnd(ReportLine& last)
{
    if (facts_.ctrlZAt) {
        const std::string at = std::to_string(*facts_.ctrlZAt);
        if (facts_.linesAfterCtrlZ == 0) {
            Add(last, Severity::Warning, "ctrl-z-end",
                "a 0x1A byte (Ctrl-Z) at byte " + at + " ends the script here, nothing but line ends follows it");
        } else {
            Add(last, Severity::Error, "ctrl-z",
                "a 0x1A byte (Ctrl-Z) at byte " + at + " ends the script here: the installer never reads the " +
                    Plural(static_cast<std::size_t>(facts_.linesAfterCtrlZ), "line") + " after it, from " +
                    Quoted(facts_.firstLineAfterCtrlZ));
        }
    }
    for (const CdNames::Unreadable& folder : names_.unreadable) {
        if (reportedUnreadable_.count(folder.hostPath) == 0) {
            addUnreadable(last, folder.hostPath, "");
        }
    }
    for (const CdNames::Collision& collision : names_.collisions) {
        std::string named;
        for (std::size_t i = 0; i < collision.paths.size(); ++i) {
            named += (i == 0 ? "" : i + 1 == collision.paths.size() ? " and " : ", ") + Quoted(collision.paths[i]);
        }
        Add(last, Severity::Error, "name-collision",
            named +
                " are one name on the CD and on Windows, which tell neither letter case nor trailing blanks and "
                "dots apart: the CD can hold only one of them; rename or remove the others");
    }
    if (!addOnsFound_ && !addOnsLookalike_ && !stopped_ && headerAccepted_) {
        Add(last, Severity::Warning, "no-addons",
            "the script has no line \"[Add-Ons]\": everything after line 1 is taken for the update section, and the "
            "add-on and delete sections are empty");
    }
}

}  // namespace talvo::check
