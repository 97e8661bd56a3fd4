/*
 * Turns the record of a dry run into the findings of the report, each with its place, its notes
 * and, where there is one, a fix. The caller gives check() the script's lines in ascending order,
 * then calls checkEnd() for what only the whole script shows and cdFindings() for the CD's own
 * files. What earlier lines set (header accepted, a marker missed, the UTF-8 mistake named,
 * folders already reported) decides what later ones report, so the order of these calls matters.
 * One mistake is meant to give one finding: what merely follows from it becomes a note there or is
 * left out.
 */
#include "tools/talvocheck/Findings.h"

#include <algorithm>
#include <cstring>

#include "install/FailureReasons.h"
#include "install/ScriptEntries.h"
#include "platform/LogText.h"
#include "platform/PlatformErrors.h"
#include "platform/UnicodeCase.h"
#include "platform/Utf8.h"
#include "platform/WindowsPath.h"
#include "tools/talvocheck/Host.h"
#include "tools/talvocheck/ScriptFacts.h"
#include "tools/talvocheck/ShownText.h"

namespace talvo::check {

namespace {

// The characters the installer's reader makes of a UTF-8 byte-order mark.
const std::string kBomAsRead = Cp1252ToUtf8(kUtf8Bom);
// Shared by the findings on UTF-16, on the byte-order mark and on UTF-8, so that one wrong way of
// saving gets one piece of advice.
const char* const kSaveAsAnsi = "save it as Windows-1252 (\"ANSI\"), or let --fixed FILE write such a copy";
const char* const kSaveWithCrLf = "save it with CR LF line ends, or let --fixed FILE write such a copy";
// What follows when line 1 fails for a cause that a finding of its own names.
const char* const kHeaderFails =
    "so line 1 is not exactly \"[Updates]\": the installer stops at once, installing nothing";
// Where Talvo is installed most often, a folder longer than the stand-in: a path that fits under
// the one can be too long under the other.
const char* const kUsualInstallFolder = "C:\\Program Files (x86)\\Talvo";
// Markers shown in the script, before the run: so many displaced ones are named, the rest counted.
constexpr std::size_t kDisplacedNamed = 3;

// Both sides are folded, so this tells only that the letters agree. Callers compare once more
// exactly to tell a marker in the wrong letter case from a right one.
bool SameIgnoringCase(const std::string& a, std::string_view b)
{
    return FoldCase(a) == FoldCase(b);
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Gives "1 line" but "0 lines" and "2 lines"; it only appends an s, so the noun must form its
// plural that way.
std::string Plural(std::size_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The note gets no place of its own. Notes that point at another line or file are pushed onto
// `notes` directly, with their Place.
void AddNote(Finding& finding, std::string text)
{
    finding.notes.push_back({std::move(text), std::nullopt});
}

// The failure the installer logs for the action at `index`, which follows it directly.
const LoggedFailure* LoggedAfter(const std::vector<Action>& actions, std::size_t index)
{
    // Only the direct neighbour counts: for the last action, or when something other than a
    // LoggedFailure follows, the answer is null, which callers read as "the step logged no
    // failure". The pointer leads into `actions` and holds only as long as that vector is
    // unchanged.
    return index + 1 < actions.size() ? std::get_if<LoggedFailure>(&actions[index + 1]) : nullptr;
}

// The add-on manager's parameter text is the package path followed by its switch.
std::string AddOnPackageOf(const StartProgram& start)
{
    const std::string& parameters = start.parameters.value_or("");
    // The switch is the last three characters: of "D:\Extra.upd /s", 15 characters, the first 12
    // remain. The minimum keeps the subtraction below from wrapping around when the text is
    // missing or shorter than three, and the package is then empty.
    const std::size_t switchLength = std::min<std::size_t>(parameters.size(), 3);
    return parameters.substr(0, parameters.size() - switchLength);
}

// Takes null for "no failure logged" and then adds nothing, so callers can hand on what
// LoggedAfter gave them. The opening words of the note are searched for again in checkLineEnds, so
// the two must change together.
void NoteLogged(Finding& finding, const LoggedFailure* logged)
{
    if (logged != nullptr) {
        AddNote(finding, "the installer logs " + Quoted(logged->text));
    }
}

// A byte that no Windows name holds: below 0x20, or one of < > " | ? *.
bool IsForbiddenByte(char c)
{
    // The cast matters: where char is signed, a byte of a UTF-8 letter such as 0xC3 is negative
    // and would count as below 0x20, so that every umlaut would look forbidden.
    return static_cast<unsigned char>(c) < 0x20 || std::string_view("<>\"|?*").find(c) != std::string_view::npos;
}

// What becomes of a source of the CD that is no file.
const char* WhyNoFile(HostFileInfo::Type type)
{
    using Type = HostFileInfo::Type;
    // A folder ends in the last case. The first two get words of their own because with them a
    // real installation would not fail but hang.
    return type == Type::Fifo
               ? "reading it waits for a writer: the installer's copy, or the program given it, would hang"
           : type == Type::Device
               ? "reading it never ends or waits: the installer's copy, or the program given it, would hang"
               : "the installer copies, starts and hands on only files";
}

}  // namespace

FindingsBuilder::FindingsBuilder(const DryRunPaths& paths, const ScriptFacts& facts, const CdNames& names,
                                 std::int64_t lineCount)
        : paths_(paths),
          facts_(facts),
          names_(names),
          editor_(facts.savedAsUtf8, facts.utf8BOM ? kBomAsRead.size() : 0),
          burned_(names),
          lineCount_(lineCount)
{}

// `offset` is a byte position in the line's text, from which editor_ works out the editor's line
// and column; the line must have been added to editor_ before. The reference leads into the line's
// findings, so use it up before another finding is added to or removed from that line.
Finding& FindingsBuilder::add(ReportLine& line, Severity severity, const char* code, std::string text,
                              std::size_t offset)
{
    line.findings.push_back(
        {severity, code, std::move(text), editor_.placeIn(line.number(), line.text, offset), {}, {}});
    return line.findings.back();
}

Place FindingsBuilder::placeOfLine(std::int64_t line) const
{
    return Place{line, editor_.editorLineOf(line), 1, {}};
}

// The finding stands at the first entry that meets the folder. The folder is then remembered by
// its host path, by which behindUnreadableFolder keeps quiet about later entries and cdFindings
// leaves the folder out.
void FindingsBuilder::addUnreadable(ReportLine& line, const std::string& hostFolder, const std::string& entry)
{
    // The host path is only the fallback; where the look at the CD's names met the same folder,
    // its shown form is used.
    std::string shown = hostFolder;
    for (const CdNames::Unreadable& folder : names_.unreadable) {
        if (folder.hostPath == hostFolder) {
            shown = folder.shown;
        }
    }
    Finding& finding = add(line, Severity::Error, "unreadable-folder",
                           "the folder " + Quoted(shown) + " cannot be read, so " + Shown(entry) + " is not checked");
    AddNote(finding, "there is no permission to list it: nothing in it can be checked");
    finding.fix = "make it readable and check again";
    reportedUnreadable_.insert(hostFolder);
}

// A source that cannot be told to be on the CD or not: one finding for its folder, not one per file.
bool FindingsBuilder::behindUnreadableFolder(ReportLine& entry, const std::string& path)
{
    const std::optional<std::string> folder = paths_.unreadableFolderOn(path);
    if (!folder) {
        return false;
    }
    // A later entry behind the same folder gets no finding, but the answer is still true: the
    // caller must not call its file missing, as nobody can tell.
    if (reportedUnreadable_.count(*folder) == 0) {
        addUnreadable(entry, *folder, entry.text);
    }
    return true;
}

// Why Windows refuses to write or delete `path`, in a few words, from its error number and what
// lies there now; `detail` gets what a note adds to it.
std::string FindingsBuilder::whyRefused(int error, const std::string& path, const std::string& other,
                                        std::string& detail) const
{
    if (error == kNameTooLong) {
        // Counted as Windows counts, in UTF-16 units.
        const std::string& longer = PathLength(path) >= PathLength(other) ? path : other;
        // The number is that of the whole path, while the quoted text is the path as the log shows
        // it. When both paths are equally long, `path` is the one named.
        detail = "the path " + Quoted(ShownInLog(longer)) + " has " + std::to_string(PathLength(longer)) +
                 " characters, more than the " + std::to_string(kMaxFilePath) + " Windows allows";
        return "the path is too long for Windows";
    }
    if (error == kErrorPathNotFound) {
        return "its folder is missing and cannot be created";
    }
    if (error != kErrorAccessDenied) {
        // The installer's own words for it, as its log line gives them.
        return "Windows answers " + Quoted(FailureReason(error));
    }
    // Access denied has several causes that the error number does not tell apart, so the place
    // itself is looked at. The folder is asked about first, since the read-only and hidden answers
    // speak of a file; the last sentence covers a state that shows neither.
    const HostState there = paths_.stateAt(path);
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

// True only for something listed as a file inside the CD folder. A FIFO or a device is listed as a
// file too, so a caller that must rule those out asks notAFile as well.
bool FindingsBuilder::onCd(const std::string& path) const
{
    return paths_.locate(path).place == Located::Place::Cd && paths_.kindAt(path) == PathKind::File;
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
    if (facts_.utf8BOM) {
        namedElsewhere = true;
        first.erase(0, kBomAsRead.size());
    }
    if (const auto lf = first.find('\n'); lf != std::string::npos) {
        namedElsewhere = true;
        first.erase(lf);
    }
    std::string text;
    const std::string trimmed = Trimmed(first);
    if (lineCount_ == 0) {
        text = "the script is empty: line 1 must be \"[Updates]\"";
    } else if (facts_.savedAsUtf16) {
        text = "the file is saved as UTF-16, so line 1 is not \"[Updates]\"";
        reasons.push_back("the installer reads the file byte by byte, as Windows-1252");
    } else if (SameIgnoringCase(trimmed, kUpdatesMarker)) {
        // Blanks are named before letter case, and when both are wrong the case becomes a note: "
        // [updates]" gives the finding about blanks with "its letter case differs too" below it.
        if (trimmed != first) {
            text = "line 1 " + Shown(first) + " has blanks: it must be exactly \"[Updates]\"";
        } else if (trimmed != kUpdatesMarker) {
            text = "line 1 " + Shown(first) + " must be \"[Updates]\" in this letter case";
        }
        if (trimmed != first && trimmed != kUpdatesMarker) {
            reasons.push_back("its letter case differs too");
        }
    } else if (!namedElsewhere) {
        text = "line 1 must be \"[Updates]\", not " + Shown(first);
    }
    // No text means that the byte-order mark or the LF is to blame. The finding for that cause
    // then says that the installation stops, by way of this flag.
    if (text.empty()) {
        headerFailsElsewhere_ = true;
        return;
    }
    Finding& finding = add(line, Severity::Error, "header", text);
    for (std::string& reason : reasons) {
        AddNote(finding, std::move(reason));
    }
    AddNote(finding, "the installer stops at once and installs nothing");
    finding.fix = facts_.savedAsUtf16 ? kSaveAsAnsi : "make line 1 exactly \"[Updates]\"";
}

// Reports a byte-order mark and UTF-8 text separately: a file with a mark but only ASCII in its
// lines gets the first finding alone. On each line it also sets utf8Line_, which followsFromUtf8
// needs when the actions are checked.
void FindingsBuilder::checkEncoding(ReportLine& line)
{
    if (line.number() == 1 && facts_.utf8BOM) {
        Finding& finding = add(line, Severity::Error, "bom", "the file starts with a UTF-8 byte-order mark");
        AddNote(finding, "the installer reads it as the characters " + Quoted(kBomAsRead) + " at the start of line 1");
        if (headerFailsElsewhere_) {
            AddNote(finding, kHeaderFails);
        }
        finding.fix = kSaveAsAnsi;
    }
    if (!facts_.savedAsUtf8) {
        return;
    }
    // The line's bytes in the file: the installer's reader decoded them from Windows-1252, which
    // gives every byte a character of its own, so the way back is exact.
    std::string bytes = Utf8ToCp1252(line.text).value_or(line.text);
    std::size_t skipped = 0;
    if (line.number() == 1 && facts_.utf8BOM) {
        bytes.erase(0, kUtf8Bom.size());
        skipped = kBomAsRead.size();
    }
    if (!HasHighBytes(bytes)) {
        return;
    }
    // One mistake, one error: the file was saved so once. The first such line has the finding,
    // each further one a note of it.
    utf8Line_ = true;
    if (utf8Named_) {
        return;
    }
    utf8Named_ = true;
    const std::string read = Cp1252ToUtf8(bytes);
    const std::optional<std::string> meant = Utf8AsCp1252Shown(bytes);
    // Points at the first character outside ASCII, past the mark. One exists here, since the
    // line's bytes hold a high byte and such a byte is never read as ASCII.
    const auto high = std::find_if(line.text.begin() + static_cast<std::ptrdiff_t>(skipped), line.text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    Finding& finding =
        add(line, Severity::Error, "utf-8", "the file is saved as UTF-8: the installer reads " + Shown(read),
            static_cast<std::size_t>(high - line.text.begin()));
    AddNote(finding, "meant as " + Shown(meant ? Cp1252ToUtf8(*meant) : read) + ": the installer reads Windows-1252");
    // Starts at the second entry, as the first is the line that has the finding itself.
    for (std::size_t i = 1; i < facts_.highLines.size(); ++i) {
        const ScriptFacts::HighLine& further = facts_.highLines[i];
        std::string shown = Shown(Cp1252ToUtf8(further.start));
        if (further.cut) {
            shown += "...";
        }
        finding.notes.push_back({"the installer reads " + shown + " here too",
                                 Place{further.line, further.editorLine, further.column, {}}});
    }
    const auto kept = static_cast<std::int64_t>(facts_.highLines.size());
    // The facts count all such lines but keep the beginnings of only some: with 12 counted and 5
    // kept, the note says "7 more lines".
    if (facts_.highLineCount > kept) {
        AddNote(finding, "and so on " + Plural(static_cast<std::size_t>(facts_.highLineCount - kept), "more line"));
    }
    finding.fix = kSaveAsAnsi;
    // Kept as an index, not a reference, because further findings are added to this line before
    // followsFromUtf8 comes back to it. check() clears it at the next line.
    utf8Finding_ = line.findings.size() - 1;
}

void FindingsBuilder::checkLineEnds(ReportLine& entry)
{
    const std::size_t lf = entry.text.find('\n');
    // In UTF-16 every CR and LF is followed by a zero byte: the header's finding names the cause.
    if (lf == std::string::npos || facts_.savedAsUtf16) {
        return;
    }
    const auto lfs = static_cast<std::size_t>(std::count(entry.text.begin(), entry.text.end(), '\n'));
    const bool headerFails = entry.number() == 1 && headerFailsElsewhere_;
    const Place at = editor_.placeIn(entry.number(), entry.text, lf);
    Finding* finding = nullptr;
    // Without any CR the installer sees a single line, so the whole file has the mistake. In all
    // other cases only the lines around this LF are joined.
    if (!facts_.hasCr && lineCount_ == 1) {
        finding =
            &add(entry, Severity::Error, "lf-only", "LF-only line ends: the installer reads the file as one line", lf);
        AddNote(*finding, "the installer ends lines only at CR: its one line holds " + Plural(lfs, "LF") +
                              (headerFails ? std::string(", ") + kHeaderFails : std::string()));
    } else {
        const std::string lines = std::to_string(at.editorLine) + (lfs == 1 ? " and " : " to ") +
                                  std::to_string(at.editorLine + static_cast<std::int64_t>(lfs));
        finding =
            &add(entry, Severity::Error, "mixed-line-ends", "an LF without CR joins lines " + lines + " into one", lf);
        AddNote(*finding, "the installer ends lines only at CR: to it, an LF alone is a character" +
                              (headerFails ? std::string(", ") + kHeaderFails : std::string()));
    }
    // The LF is a control character in the entry, which the installer refuses for it.
    const auto forbidden = std::find_if(entry.findings.begin(), entry.findings.end(),
                                        [](const Finding& f) { return std::string_view(f.code) == "forbidden-byte"; });
    if (forbidden != entry.findings.end()) {
        std::string withoutLfs = entry.text;
        withoutLfs.erase(std::remove(withoutLfs.begin(), withoutLfs.end(), '\n'), withoutLfs.end());
        // Only when the LF alone makes the entry inadmissible is the refusal folded into this
        // finding. An entry that also holds, say, a "?" stays refused after the line ends are
        // mended, so its own finding remains.
        if (std::none_of(withoutLfs.begin(), withoutLfs.end(), IsForbiddenByte)) {
            // Moved out before the erase, because its notes are still needed. The erase shifts the
            // findings behind it, so `finding` has to be fetched anew; the line-end finding was
            // added last and is therefore at the back.
            Finding follows = std::move(*forbidden);
            entry.findings.erase(forbidden);
            finding = &entry.findings.back();
            AddNote(*finding, "so the installer refuses the entry " + Shown(entry.text) +
                                  ": the LF is a control character, which no Windows name holds");
            // The log line that the refusal gives.
            for (Note& note : follows.notes) {
                // Finds the note by the words that NoteLogged puts at its start; the other notes
                // of the refusal are dropped.
                if (note.text.rfind("the installer logs ", 0) == 0) {
                    finding->notes.push_back(std::move(note));
                }
            }
        }
    }
    // Set only here, after the finding may have moved, so that it reaches the right one in every
    // case.
    finding->fix = kSaveWithCrLf;
}

// Names, under the finding of a missed "[Add-Ons]", the exact "[Delete]" lines after it that the
// installer then misses too, as they count only in the add-on section that never begins.
void FindingsBuilder::noteDisplacedMarkers(Finding& cause, std::int64_t after)
{
    const auto nextAddOns = std::upper_bound(facts_.addOnsLines.begin(), facts_.addOnsLines.end(), after);
    const std::int64_t until = nextAddOns == facts_.addOnsLines.end() ? lineCount_ + 1 : *nextAddOns;
    std::size_t count = 0;
    for (auto line = std::upper_bound(facts_.deleteLines.begin(), facts_.deleteLines.end(), after);
         line != facts_.deleteLines.end() && *line < until; ++line, ++count) {
        // Every displaced line is remembered, also those beyond the three that are named, so that
        // checkMarkerLookalike gives none of them a finding of its own. Five of them give three
        // notes and "and 2 more lines".
        displaced_.insert(*line);
        if (count < kDisplacedNamed) {
            cause.notes.push_back(
                {"so \"[Delete]\" here is no marker either: it counts only after \"[Add-Ons]\"", placeOfLine(*line)});
        }
    }
    if (count > kDisplacedNamed) {
        AddNote(cause, "and " + Plural(count - kDisplacedNamed, "more line") + " \"[Delete]\" after them");
    }
}

// A line that was meant as a marker but is not taken for one: the installer treats it as an entry.
bool FindingsBuilder::checkMarkerLookalike(ReportLine& entry)
{
    // A line that the run did take for a marker is no lookalike. From here on the line is an entry
    // and its section must be set, which check() makes sure of.
    if (entry.record.beginsSection) {
        return false;
    }
    // Every marker is a bracketed word of 8 or 9 characters.
    const auto bracket = entry.text.find('[');
    // A quick way out for ordinary entries before any trimming and folding: the shortest marker,
    // "[Delete]", has 8 characters, so nothing shorter can match.
    if (bracket == std::string::npos || entry.text.size() < kDeleteMarker.size()) {
        return false;
    }
    const std::string trimmed = Trimmed(entry.text);
    const ScriptSection section = *entry.record.section;
    for (const std::string_view* marker : {&kUpdatesMarker, &kAddOnsMarker, &kDeleteMarker}) {
        if (!SameIgnoringCase(trimmed, *marker)) {
            continue;
        }
        // True without a finding: the line is still a marker gone wrong, so its files and those
        // after it are not looked for, but the missed "[Add-Ons]" already names it.
        if (displaced_.count(entry.number()) != 0) {
            deleteLookalike_ = true;  // named under its cause
            return true;
        }
        const std::string shown = Shown(entry.text);
        std::string text;
        const char* code = "marker-misplaced";
        // The tests go from the spelling to the place: only a line that equals a marker exactly is
        // called misplaced. Blanks hide a wrong letter case here, but the fix shows the whole
        // marker as it must be written.
        if (trimmed != entry.text) {
            text = shown + " is no marker: it has blanks at its ends";
            code = "marker-blanks";
        } else if (trimmed != *marker) {
            text = shown + " is no marker: its letter case is wrong";
            code = "marker-case";
        } else if (marker == &kUpdatesMarker) {
            text = shown + " is no marker here: it counts only as line 1";
        } else if (marker == &kAddOnsMarker) {
            text = shown + " is no marker here: it counts only in the update section";
        } else if (section == ScriptSection::Delete) {
            text = shown + " is no marker here: the delete section has begun already";
        } else {
            text = shown + " is no marker here: it counts only after \"[Add-Ons]\"";
        }
        Finding& finding = add(entry, Severity::Error, code, text, 0);
        // What the marker would have begun is taken for more of this section.
        const std::string sectionEntries = section == ScriptSection::Updates  ? "update entries"
                                           : section == ScriptSection::AddOns ? "add-on packages"
                                                                              : "files to delete";
        if (marker == &kAddOnsMarker && section == ScriptSection::Updates) {
            // Keeps checkEnd from adding that the script has no "[Add-Ons]" line, which would be
            // the same mistake told twice.
            addOnsLookalike_ = true;
            AddNote(finding, "the installer takes it for an update entry, and the lines after it too");
            noteDisplacedMarkers(finding, entry.number());
        } else if (marker == &kDeleteMarker && section != ScriptSection::Delete) {
            // From this line until a marker next begins a section, entries were meant for
            // deletion. They name files of the installation folder, so check() stops asking
            // whether they are on the CD; otherwise each would be called missing.
            deleteLookalike_ = true;
            // Stays set to the end of the script, unlike deleteLookalike_: a "[Delete]" among the
            // update entries already has its finding, so checkEnd need not warn about the missing
            // add-on section too.
            deleteInUpdates_ = deleteInUpdates_ || section == ScriptSection::Updates;
            AddNote(finding, "the installer takes it and the lines after it, meant for deletion, for " +
                                 sectionEntries + "; their files are not looked for on the CD");
        } else {
            AddNote(finding, "the installer takes it for one of the " + sectionEntries);
        }
        // Compared as text, since `code` is a plain pointer. Only a misspelt marker can be mended
        // on its own line; a misplaced one needs a line before it or has to go.
        if (code != std::string_view("marker-misplaced")) {
            finding.fix = "write it as " + Quoted(*marker) + ", alone on its line";
        } else if (marker == &kDeleteMarker && section == ScriptSection::Updates) {
            finding.fix = "put a line \"[Add-Ons]\" before it";
        } else {
            finding.fix = "remove the line";
        }
        return true;
    }
    return false;
}

void FindingsBuilder::checkEntryText(ReportLine& entry)
{
    const std::string& text = entry.text;
    const ScriptSection section = *entry.record.section;
    // An empty update line gets no finding; one to three characters do, because something was
    // meant by them. Characters are counted, not bytes, so a short line with umlauts is treated
    // the same.
    if (section == ScriptSection::Updates && !text.empty() && CharacterCount(text) <= 3) {
        AddNote(
            add(entry, Severity::Warning, "short-line", Shown(text) + " is skipped: a line of 3 characters or fewer"),
            "update lines of 3 characters or fewer are no entries");
        return;
    }
    if (section == ScriptSection::AddOns && text.empty()) {
        Finding& finding = add(entry, Severity::Error, "empty-addon", "an empty line in the add-on section");
        AddNote(finding, "the installer hands the add-on manager a bare \" /s\" after the CD folder");
        finding.fix = "remove the line";
        return;
    }
    // Where the trailing blanks begin: 5 for "A.EXE" with two blanks after it. When the line is
    // nothing but blanks, npos plus one gives 0, the start of the line.
    const std::size_t end = text.find_last_not_of(" \t") + 1;
    // "Setup.EXE" with a blank after it ends in "XE ", so it is classed as a file to copy. Only
    // when the trimmed text would be a program or an update package has the blank changed what
    // happens, and that is an error rather than the warning further down.
    if (section == ScriptSection::Updates && !text.empty() && IsBlank(text.back()) &&
        ClassifyUpdateEntry(text) == EntryStep::File) {
        const EntryStep meant = ClassifyUpdateEntry(Trimmed(text));
        if (meant == EntryStep::Program || meant == EntryStep::UpdatePackage) {
            const bool program = meant == EntryStep::Program;
            Finding& finding =
                add(entry, Severity::Error, "blank-kind",
                    Shown(text) + " is a file to copy, not " + (program ? "a program" : "an update package"), end);
            AddNote(finding, std::string("the blank or tab at its end hides the \"") + (program ? "EXE" : "UPD") +
                                 "\" that its last three characters must be");
            finding.fix = "remove the blanks and tabs at the end of the line";
            return;
        }
    }
    // Blanks that leave the entry's kind as it is. The place is the leading blank if there is one,
    // else the first trailing one.
    if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back()))) {
        Finding& finding = add(entry, Severity::Warning, "blank-entry", Shown(text) + " has blanks or tabs at its ends",
                               IsBlank(text.front()) ? 0 : end);
        AddNote(finding, "they count for the entry's kind (EXE, UPD); only trailing blanks drop out of the file name");
    }
}

// The installer's own rule says why it refuses the entry; a program or package to start or hand
// on must lie on the CD, which a path that leaves its folder cannot.
void FindingsBuilder::checkRefused(ReportLine& entry, const RefusedEntry& refused, const LoggedFailure* logged)
{
    const ScriptSection section = *entry.record.section;
    const EntryStep kind = ClassifyUpdateEntry(entry.text);
    // True for entries whose file is started or handed on, not merely copied or deleted. Only for
    // these does leaving the folder mean "not on the CD"; the others get the general finding about
    // a refused path.
    const bool source =
        section == ScriptSection::AddOns ||
        (section == ScriptSection::Updates && (kind == EntryStep::Program || kind == EntryStep::UpdatePackage));
    Finding* finding = nullptr;
    if (refused.fault == EntryFault::ForbiddenByte) {
        // The first forbidden byte gives the column, so that the editor can show a character which
        // may itself be invisible, such as a TAB.
        const auto at = std::find_if(entry.text.begin(), entry.text.end(), IsForbiddenByte);
        finding = &add(entry, Severity::Error, "forbidden-byte",
                       Shown(entry.text) + " holds a byte that no Windows name holds",
                       static_cast<std::size_t>(at - entry.text.begin()));
        AddNote(*finding,
                "a control character such as NUL or TAB, or one of < > \" | ? *: Windows would read another "
                "name, so the installer refuses the entry and skips it");
    } else if (refused.fault == EntryFault::LeavesFolder && source) {
        const char* what = section == ScriptSection::AddOns ? "the add-on package "
                           : kind == EntryStep::Program     ? "the program "
                                                            : "the update package ";
        finding =
            &add(entry, Severity::Error, "source-outside-cd", what + Shown(entry.text) + " leaves the CD's folder");
        AddNote(*finding, "the installer starts and hands on only files of the CD: it refuses the entry and skips it");
    } else {
        finding = &add(entry, Severity::Error, "refused-path", "the installer refuses the path " + Shown(entry.text));
        AddNote(*finding, refused.fault == EntryFault::Device
                              ? "a part of it names a device, such as CON or LPT1; the installer skips the entry"
                              : "it would reach outside its folder (\"..\", a leading \"\\\", a \":\"); the installer "
                                "skips the entry");
    }
    NoteLogged(*finding, logged);
}

// A path of the installation folder that Windows takes here but would refuse in the usual, longer
// installation folder.
void FindingsBuilder::checkNearLimit(ReportLine& entry, const std::string& target, const char* change)
{
    // Example: under "C:\Spiele\Talvo", 15 characters, a path is 13 shorter than under the usual
    // folder with its 28. A target 13 below the limit just fits there too; one 12 below the limit
    // is one character over and gets the warning.
    const std::string& folder = paths_.installPath();
    // This is asked of every copy and delete, and most fit even by their bytes, which are never
    // fewer than the characters Windows counts: the rest is measured, and the longer path made,
    // only for the others, and where the path lies is asked last.
    if (target.size() < folder.size() ||
        std::strlen(kUsualInstallFolder) + (target.size() - folder.size()) <= kMaxFilePath) {
        return;
    }
    // Nothing to warn of when the folder in use is as long as the usual one already, or when the
    // path is too long even here, as then the copy or deletion itself fails and is reported.
    if (PathLength(folder) >= PathLength(kUsualInstallFolder) || TooLongForWindows(target)) {
        return;
    }
    const std::string there = kUsualInstallFolder + target.substr(folder.size());
    if (!TooLongForWindows(there) || paths_.locate(target).place != Located::Place::Install) {
        return;
    }
    Finding& finding =
        add(entry, Severity::Warning, "path-near-limit", Shown(entry.text) + " is too long under Program Files");
    AddNote(finding, "it has " + std::to_string(PathLength(target)) + " characters under " + folder + ", " +
                         std::to_string(PathLength(there)) + " under " + kUsualInstallFolder);
    AddNote(finding, "more than the " + std::to_string(kMaxFilePath) + " Windows allows: there the " + change +
                         " fails (\"Pfad zu lang\")");
    finding.fix = "shorten the path";
}

// A source on the CD that is a folder, a FIFO or a device rather than a file.
bool FindingsBuilder::notAFile(ReportLine& entry, const char* what, const std::string& path,
                               const LoggedFailure* logged)
{
    if (paths_.locate(path).place != Located::Place::Cd) {
        return false;
    }
    const HostFileInfo::Type type = paths_.hostTypeOf(path);
    // Missing is answered with false as well, so that missing() goes on to its own finding for a
    // file that is simply not there.
    if (type == HostFileInfo::Type::File || type == HostFileInfo::Type::Missing) {
        return false;
    }
    Finding& finding = add(entry, Severity::Error, "not-a-file",
                           std::string(what) + " " + Shown(entry.text) + " is " + HostTypeName(type) + ", not a file");
    AddNote(finding, WhyNoFile(type));
    NoteLogged(finding, logged);
    return true;
}

// A file not found because the line, saved as UTF-8, names another one: the file as meant is on
// the CD. Then the missing file is a note of the line's UTF-8 finding.
bool FindingsBuilder::followsFromUtf8(ReportLine& entry, const std::string& path, const LoggedFailure* logged)
{
    // The path must end in the entry's text, so that the part before it, the CD folder, can be
    // kept and only the name exchanged. The size is compared first because the subtraction would
    // wrap around for a shorter path.
    if (!utf8Line_ || path.size() < entry.text.size() ||
        path.compare(path.size() - entry.text.size(), std::string::npos, entry.text) != 0) {
        return false;
    }
    const std::optional<std::string> meant = Utf8ToCp1252(entry.text);
    // "Tür.dat" saved as UTF-8 is read as "TÃ¼r.dat". Turned back into Windows-1252, those
    // characters give the file's own bytes, which as UTF-8 spell "Tür.dat" again, and that name is
    // looked up on the CD.
    if (!meant || !onCd(path.substr(0, path.size() - entry.text.size()) + *meant)) {
        return false;
    }
    // On a further line the one finding has its note already.
    if (utf8Finding_) {
        Finding& cause = entry.findings[*utf8Finding_];
        AddNote(cause, "so the installer looks for " + Quoted(path) + ", which is not on the CD");
        NoteLogged(cause, logged);
    }
    return true;
}

void FindingsBuilder::missing(ReportLine& entry, const char* code, const char* what, const std::string& path,
                              const LoggedFailure* logged)
{
    // The order goes from what hides the file to what explains its absence: a folder that cannot
    // be read, something there that is no file, a name garbled by UTF-8. Each of them reports the
    // cause itself, and the first that applies ends the search, so one entry does not get two
    // explanations.
    if (behindUnreadableFolder(entry, path) || notAFile(entry, what, path, logged) ||
        followsFromUtf8(entry, path, logged)) {
        return;
    }
    Finding& finding =
        add(entry, Severity::Error, code, std::string(what) + " " + Shown(entry.text) + " is not on the CD");
    if (logged != nullptr) {
        NoteLogged(finding, logged);
    } else {
        AddNote(finding, "the installer looks for " + Quoted(path));
    }
}

// `sourcesMatter` is false for a line whose real fault has been named already.
void FindingsBuilder::checkActions(ReportLine& entry, bool sourcesMatter)
{
    // Works through what the run did for this line, in its order. A LoggedFailure is normally read
    // by the action before it, through LoggedAfter; when the loop then reaches it, only an
    // unreadable file gives it a finding of its own.
    const ScriptSection section = *entry.record.section;
    const std::vector<Action>& actions = entry.record.actions;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Action& action = actions[i];
        const LoggedFailure* logged = LoggedAfter(actions, i);
        if (const auto* copy = std::get_if<CopyFile>(&action)) {
            const bool package = ClassifyUpdateEntry(entry.text) == EntryStep::UpdatePackage;
            const char* what = package ? "the update package" : "the file";
            // The source is judged before the target: only a copy whose source is in order is
            // examined for why writing it failed or would fail in a longer folder.
            if (!copy->sourceOnCd) {
                if (sourcesMatter) {
                    missing(entry, "missing-source", what, copy->source, logged);
                }
            } else if (sourcesMatter && !paths_.listsOnlyFilesAndFolders() &&
                       notAFile(entry, what, copy->source, logged)) {
                // The run found a file at the source: where every entry listed is a file or a
                // folder, it is one, and the long script's copies are not looked up again.
                // A source that is no file is the mistake; how its copy ends follows from it.
            } else if (logged == nullptr) {
                checkNearLimit(entry, copy->target, "copy");
            } else {
                std::string detail;
                const std::string why = whyRefused(logged->error, copy->target, copy->source, detail);
                Finding& finding =
                    add(entry, Severity::Error, "copy-fails", "the copy of " + Shown(entry.text) + " fails: " + why);
                if (!detail.empty()) {
                    AddNote(finding, detail);
                }
                AddNote(finding, "the installer copies it to " + Quoted(copy->target));
                NoteLogged(finding, logged);
            }
        } else if (const auto* start = std::get_if<StartProgram>(&action)) {
            if (section == ScriptSection::AddOns) {
                const std::string package = AddOnPackageOf(*start);
                if (sourcesMatter && !entry.text.empty()) {
                    // The package is judged by its own path, as the program started here is the
                    // add-on manager and not the entry's file. An empty entry is left out because
                    // checkEntryText has reported it.
                    if (!onCd(package)) {
                        missing(entry, "missing-addon", "the add-on package", package, nullptr);
                    } else {
                        notAFile(entry, "the add-on package", package, nullptr);
                    }
                }
            }
            // Only a program started from the CD can be missing from it. Starts from the
            // installation folder and those of the add-on section are judged by the log alone: a
            // failure that follows the start is the finding.
            if (!start->inInstallFolder && section != ScriptSection::AddOns) {
                if (sourcesMatter && !start->found) {
                    missing(entry, "missing-program", "the program", start->program, logged);
                } else if (sourcesMatter) {
                    notAFile(entry, "the program", start->program, logged);
                }
            } else if (logged != nullptr) {
                Finding& finding = add(entry, Severity::Error, "start-fails",
                                       "the program " + Quoted(start->program) + " cannot be started");
                NoteLogged(finding, logged);
            }
        } else if (const auto* notOnCd = std::get_if<AddOnNotOnCd>(&action)) {
            if (sourcesMatter) {
                missing(entry, "missing-addon", "the add-on package", notOnCd->package, logged);
            }
        } else if (const auto* refused = std::get_if<RefusedEntry>(&action)) {
            checkRefused(entry, *refused, logged);
        } else if (const auto* tooLong = std::get_if<LaunchTooLong>(&action)) {
            Finding& finding = add(entry, Severity::Error, "path-too-long",
                                   "the path of " + Shown(entry.text) + " is too long for Windows: not started");
            AddNote(finding, "the path " + Quoted(ShownInLog(tooLong->path)) + " has " +
                                 std::to_string(PathLength(tooLong->path)) + " characters, more than the " +
                                 std::to_string(kMaxFilePath) + " that Windows allows");
            NoteLogged(finding, logged);
        } else if (const auto* removal = std::get_if<DeleteFile>(&action)) {
            // Asked first, because this is an error even when the deletion succeeds: the script
            // removes what it has just installed. The second place in the finding is the line of
            // that copy.
            if (removal->copiedByLine != 0) {
                Finding& finding = add(entry, Severity::Error, "deletes-copied",
                                       Shown(entry.text) + " is deleted after the update section copies it");
                finding.notes.push_back({"the copy is here", placeOfLine(removal->copiedByLine)});
                AddNote(finding, "the installer deletes " + Quoted(removal->file));
            } else if (logged == nullptr) {
                checkNearLimit(entry, removal->file, "delete");
            } else {
                std::string detail;
                const std::string why = whyRefused(logged->error, removal->file, removal->file, detail);
                Finding& finding =
                    add(entry, Severity::Error, "delete-fails", Shown(entry.text) + " cannot be deleted: " + why);
                if (!detail.empty()) {
                    AddNote(finding, detail);
                }
                NoteLogged(finding, logged);
            }
        } else if (const auto* failure = std::get_if<LoggedFailure>(&action);
                   failure != nullptr && failure->error == kErrorUnreadable) {
            // The look found the file unreadable; the run leaves it out without asking the system.
            NoteLogged(add(entry, Severity::Error, "unreadable", Shown(entry.text) + " cannot be read to its end"),
                       failure);
        } else if (const auto* box = std::get_if<ErrorBox>(&action)) {
            // Remembered even when no finding is made, as checkEnd must not judge the sections of
            // a run that stopped. With a refused header the box only repeats what that finding
            // says, so it gets none here.
            stopped_ = true;
            if (headerAccepted_) {
                AddNote(add(entry, Severity::Error, "run-stops", "the installer stops here with an error box"),
                        "the box says " + Quoted(box->text));
            }
        }
    }
}

// The files of the CD that the entry names, for what burning changes of them.
void FindingsBuilder::checkBurnedNames(ReportLine& entry)
{
    // Most CDs burn every name as it stands.
    if (!burned_.any()) {
        return;
    }
    const bool addOns = entry.record.section == ScriptSection::AddOns;
    for (const Action& action : entry.record.actions) {
        std::string source;
        if (const auto* copy = std::get_if<CopyFile>(&action)) {
            source = copy->sourceOnCd ? copy->source : std::string();
        } else if (const auto* start = std::get_if<StartProgram>(&action)) {
            // In the add-on section the package counts, elsewhere a program found on the CD. The
            // rest leaves the source empty and is skipped below.
            source = addOns ? AddOnPackageOf(*start) : start->found && !start->inInstallFolder ? start->program : "";
        }
        // Only files that are really there are asked about; a missing one has its finding from
        // checkActions already.
        if (source.empty() || !onCd(source)) {
            continue;
        }
        for (Finding& finding : burned_.forEntry(paths_.locate(source).parts, entry.text)) {
            // The findings come without a place in this line, so they are set to its start before
            // they join the others.
            finding.place = editor_.placeIn(entry.number(), entry.text, 0);
            entry.findings.push_back(std::move(finding));
        }
    }
}

// The steps build on each other. editor_ needs the line before any place is worked out, the
// header's outcome is read by the checks of encoding and line ends, and those of the encoding and
// the markers must be known before the actions are judged.
void FindingsBuilder::check(ReportLine& line)
{
    editor_.add(line.number(), line.text);
    line.editorLine = editor_.editorLineOf(line.number());
    utf8Finding_.reset();
    utf8Line_ = false;
    if (line.number() == 1) {
        checkHeader(line);
    }
    checkEncoding(line);
    addOnsFound_ = addOnsFound_ || line.record.beginsSection == ScriptSection::AddOns;
    // A marker that counts starts afresh: the entries after it are what their section says, and
    // their files are looked for again.
    if (line.record.beginsSection) {
        deleteLookalike_ = false;
    }
    // The header, a line without a section and a line past the end hold no entry. The two checks
    // that follow read the section without asking, so they rely on this test.
    const bool isEntry = line.record.section && line.record.section != ScriptSection::Header && !line.pastEnd;
    const bool lookalike = isEntry && checkMarkerLookalike(line);
    if (isEntry && !lookalike) {
        checkEntryText(line);
    }
    if (line.record.section) {
        // The actions of a mistaken marker are still examined, for a deletion or a failing copy,
        // but no source is reported missing: the text was never meant to name a file.
        checkActions(line, !lookalike && !deleteLookalike_);
    }
    // The failure that the marker taken for an entry gives is part of that mistake.
    if (lookalike && !line.findings.empty()) {
        // The marker's finding was added before those of checkActions, so it comes ahead of them.
        // For a displaced "[Delete]" there may be no finding at all, hence the test for an empty
        // list.
        for (const Action& action : line.record.actions) {
            if (const auto* logged = std::get_if<LoggedFailure>(&action)) {
                NoteLogged(line.findings.front(), logged);
            }
        }
    }
    if (line.record.section && !line.pastEnd) {
        checkBurnedNames(line);
    }
    // Last, since it looks for the refusal that checkActions may have reported and folds it into
    // the finding for the line ends.
    checkLineEnds(line);
}

// Called after every line has been through check(), as its first test asks about the whole script.
// The warning is left out when a misspelt or misplaced marker explains the missing section, when
// the run stopped early and when the header failed.
void FindingsBuilder::checkEnd(ReportLine& last)
{
    if (!addOnsFound_ && !addOnsLookalike_ && !deleteInUpdates_ && !stopped_ && headerAccepted_) {
        AddNote(add(last, Severity::Warning, "no-addons", "the script has no line \"[Add-Ons]\""),
                "everything after line 1 is taken for the update section; the add-on and delete sections are empty");
    }
    if (facts_.ctrlZAt) {
        // Built from the facts and not by add(), which measures offsets in the line's text. As
        // elsewhere, the column counts characters in a UTF-8 file and bytes in any other.
        const Place at{facts_.ctrlZInstallerLine,
                       facts_.ctrlZEditorLine,
                       facts_.savedAsUtf8 ? facts_.ctrlZColumnCharacters : facts_.ctrlZColumnBytes,
                       {}};
        // A Ctrl-Z with only line ends behind it costs nothing and is a warning; as soon as lines
        // follow, entries are lost and it is an error.
        if (facts_.linesAfterCtrlZ == 0) {
            last.findings.push_back({Severity::Warning,
                                     "ctrl-z-end",
                                     "a Ctrl-Z byte (0x1A) ends the script; only line ends follow",
                                     at,
                                     {},
                                     {}});
        } else {
            last.findings.push_back({Severity::Error,
                                     "ctrl-z",
                                     "a Ctrl-Z byte ends the script: the " +
                                         Plural(static_cast<std::size_t>(facts_.linesAfterCtrlZ), "line") +
                                         " after it are never read",
                                     at,
                                     {},
                                     {}});
            AddNote(last.findings.back(),
                    "the installer ends its script at the byte 0x1A (Ctrl-Z); the first line after it is " +
                        Shown(facts_.firstLineAfterCtrlZ));
            last.findings.back().fix = "remove the byte";
        }
    }
}

// Findings about files and folders rather than lines, so their places have zeros for line and
// column and a path instead. To be called after the script's lines are checked, as it leaves out
// the folders already reported there.
std::vector<Finding> FindingsBuilder::cdFindings() const
{
    std::vector<Finding> found;
    const auto at = [](const std::string& path) { return Place{0, 0, 0, path}; };
    for (const CdNames::Collision& collision : names_.collisions) {
        // Cuts the path after its last separator; without one, npos plus one is 0 and the whole
        // text is the name.
        const auto name = [](const std::string& path) { return path.substr(path.find_last_of(kHostSeparators) + 1); };
        Finding finding{Severity::Error,
                        "name-collision",
                        Quoted(name(collision.paths[1])) + " and " + Quoted(name(collision.paths.front())) +
                            " are one name on a CD",
                        at(collision.paths[1]),
                        {},
                        {}};
        finding.notes.push_back({"the first of them is here", at(collision.paths.front())});
        // The finding stands at the second path and its first note at the first, so this begins at
        // the third. Of "Readme.txt", "README.TXT" and "readme.txt", the second has the finding
        // and the third gets "and this one too". A collision must hold at least two paths.
        for (std::size_t i = 2; i < collision.paths.size(); ++i) {
            finding.notes.push_back({"and this one too", at(collision.paths[i])});
        }
        AddNote(finding,
                "a CD and Windows tell neither letter case nor trailing blanks and dots apart: the CD holds "
                "only one of them");
        finding.fix = "rename or remove all but one of them";
        found.push_back(std::move(finding));
    }
    for (const CdNames::Unreadable& folder : names_.unreadable) {
        // Compared by the host path, the form that addUnreadable stores; the shown form would not
        // match it where the two differ.
        if (reportedUnreadable_.count(folder.hostPath) == 0) {
            Finding finding{
                Severity::Error, "unreadable-folder", "the folder cannot be read", at(folder.shown), {}, {}};
            AddNote(finding, "there is no permission to list it: nothing in it can be checked");
            finding.fix = "make it readable and check again";
            found.push_back(std::move(finding));
        }
    }
    for (const std::string& link : names_.links) {
        Finding finding{Severity::Warning, "link", "a link, which a CD does not hold: not followed", at(link), {}, {}};
        AddNote(finding, "a burned CD holds no links that Windows reads: the installer finds nothing here");
        finding.fix = "put the file or folder itself here";
        found.push_back(std::move(finding));
    }
    for (Finding& finding : burned_.unnamed()) {
        found.push_back(std::move(finding));
    }
    return found;
}

}  // namespace talvo::check
