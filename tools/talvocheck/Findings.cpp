#include "tools/talvocheck/Findings.h"

#include <algorithm>
#include <map>

#include "platform/Cp1252Case.h"
#include "tools/talvocheck/Cp1252.h"

namespace talvo::check {

namespace {

const std::string kUpdatesMarker = "[Updates]";
const std::string kAddOnsMarker = "[Add-Ons]";
const std::string kDeleteMarker = "[Delete]";
constexpr char kCtrlZ = '\x1A';

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Trimmed(const std::string& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return FoldCp1252(a) == FoldCp1252(b);
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Plural(std::size_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

void Add(ReportLine& line, Severity severity, std::string text)
{
    line.findings.push_back({severity, std::move(text)});
}

class FindingsBuilder {
public:
    FindingsBuilder(CheckReport& report, const DryRunPaths& paths, const std::string& bytes)
        : report_(report), paths_(paths), bytes_(bytes)
    {
    }

    void build();

private:
    ReportLine& line(std::int64_t number) { return report_.lines[static_cast<std::size_t>(number - 1)]; }
    bool onCd(const std::string& path) const
    {
        const Located where = paths_.locate(path);
        return where.place == Located::Place::Cd && paths_.kindOf(where) == PathKind::File;
    }
    bool headerAccepted() const { return report_.lines.front().record.beginsSection == ScriptSection::Updates; }

    void checkHeader();
    void checkLineEnds();
    void checkCtrlZ();
    void checkMissingAddOnsMarker();
    bool checkMarkerLookalike(ReportLine& entry);
    void checkEntryText(ReportLine& entry);
    void checkActions(ReportLine& entry, bool sourcesMatter);

    CheckReport& report_;
    const DryRunPaths& paths_;
    const std::string& bytes_;
    std::map<std::string, std::int64_t> copiedBy_;  // copy target key -> line
};

void FindingsBuilder::checkHeader()
{
    if (headerAccepted()) {
        return;
    }
    std::vector<std::string> reasons;
    std::string first = report_.lines.front().text;
    if (report_.lineCount == 0) {
        reasons.push_back("the script is empty");
    }
    if (bytes_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        reasons.push_back("the file starts with a UTF-8 byte-order mark, which the installer reads as part of line 1");
        first.erase(0, 3);
    } else if (bytes_.compare(0, 2, "\xFF\xFE") == 0 || bytes_.compare(0, 2, "\xFE\xFF") == 0) {
        reasons.push_back("the file is saved as UTF-16; save it as ANSI (Windows-1252)");
    }
    if (const auto lf = first.find('\n'); lf != std::string::npos) {
        reasons.push_back(bytes_.find('\r') == std::string::npos
                              ? "the file has LF-only line ends, so the installer reads it as one single line"
                              : "line 1 runs on past a line end without CR");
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
    } else if (reasons.empty()) {
        reasons.push_back(first.empty() ? "line 1 is empty" : "line 1 is " + Quoted(first));
    }
    std::string text = "line 1 is not exactly \"[Updates]\": ";
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        text += (i == 0 ? "" : "; ") + reasons[i];
    }
    Add(report_.lines.front(), Severity::Error, text + "; the installer stops at once and installs nothing");
}

void FindingsBuilder::checkLineEnds()
{
    const bool noCr = bytes_.find('\r') == std::string::npos;
    for (ReportLine& entry : report_.lines) {
        const auto lfs = static_cast<std::size_t>(std::count(entry.text.begin(), entry.text.end(), '\n'));
        if (lfs == 0) {
            continue;
        }
        if (noCr && report_.lineCount == 1) {
            Add(entry, Severity::Error,
                "LF-only line ends: the installer reads the whole file as one line (" + Plural(lfs, "LF") +
                    " without CR); save it with CR LF line ends");
        } else {
            Add(entry, Severity::Error,
                "mixed line ends: this line holds " + Plural(lfs, "LF") +
                    " without CR, so the installer reads what an editor shows as " + std::to_string(lfs + 1) +
                    " lines as this one line");
        }
    }
}

void FindingsBuilder::checkCtrlZ()
{
    const auto at = bytes_.find(kCtrlZ);
    if (at == std::string::npos) {
        return;
    }
    ReportLine& entry = line(std::max<std::int64_t>(report_.lineCount, 1));
    const std::string rest = bytes_.substr(at + 1);
    std::vector<std::string> cut;
    std::string piece;
    for (char c : rest + "\r") {
        if (c == '\r' || c == '\n') {
            if (!Trimmed(piece).empty()) {
                cut.push_back(piece);
            }
            piece.clear();
        } else if (c != kCtrlZ) {
            piece += c;
        }
    }
    if (cut.empty()) {
        Add(entry, Severity::Warning,
            "a 0x1A byte (Ctrl-Z) at byte " + std::to_string(at) +
                " ends the script here, nothing but line ends follows it");
        return;
    }
    Add(entry, Severity::Error,
        "a 0x1A byte (Ctrl-Z) at byte " + std::to_string(at) + " ends the script here: the installer never reads the " +
            Plural(cut.size(), "line") + " after it, from " + Quoted(cut.front()));
}

void FindingsBuilder::checkMissingAddOnsMarker()
{
    const bool found = std::any_of(report_.lines.begin(), report_.lines.end(), [](const ReportLine& l) {
        return l.record.beginsSection == ScriptSection::AddOns;
    });
    const bool stopped = std::any_of(report_.lines.begin(), report_.lines.end(), [](const ReportLine& l) {
        return std::any_of(l.record.actions.begin(), l.record.actions.end(),
                           [](const Action& a) { return std::holds_alternative<ErrorBox>(a); });
    });
    if (found || stopped || !headerAccepted()) {
        return;
    }
    Add(report_.lines.back(), Severity::Warning,
        "the script has no line \"[Add-Ons]\": everything after line 1 is taken for the update section, and the "
        "add-on and delete sections are empty");
}

// A line that was meant as a marker but is not taken for one: the installer treats it as an entry.
bool FindingsBuilder::checkMarkerLookalike(ReportLine& entry)
{
    if (entry.record.beginsSection) {
        return false;
    }
    const std::string trimmed = Trimmed(entry.text);
    for (const std::string* marker : {&kUpdatesMarker, &kAddOnsMarker, &kDeleteMarker}) {
        if (!SameIgnoringCase(trimmed, *marker)) {
            continue;
        }
        std::string why;
        if (trimmed != entry.text) {
            why = "it has leading or trailing blanks";
        } else if (trimmed != *marker) {
            why = "its letter case differs";
        } else if (marker == &kUpdatesMarker) {
            why = "it counts only as line 1";
        } else if (marker == &kAddOnsMarker) {
            why = "it is recognised only in the update section";
        } else {
            why = "it is recognised only in the add-on section, after \"[Add-Ons]\"";
        }
        Add(entry, Severity::Error,
            "the marker " + Quoted(*marker) + " is not recognised here (" + why +
                "), so the installer takes the line for an entry");
        return true;
    }
    return false;
}

void FindingsBuilder::checkEntryText(ReportLine& entry)
{
    const std::string& text = entry.text;
    const ScriptSection section = *entry.record.section;
    if (section == ScriptSection::Updates && !text.empty() && text.size() <= 3) {
        Add(entry, Severity::Warning, "a line of 3 characters or fewer is no entry: the installer skips it");
        return;
    }
    if (section == ScriptSection::AddOns && text.empty()) {
        Add(entry, Severity::Error,
            "an empty line in the add-on section hands the add-on manager a bare \" /s\" after the CD folder");
        return;
    }
    if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back()))) {
        Add(entry, Severity::Warning,
            "the entry has leading or trailing blanks or tabs, which become part of the name");
    }
}

// `sourcesMatter` is false for a line whose real fault has been named already.
void FindingsBuilder::checkActions(ReportLine& entry, bool sourcesMatter)
{
    const ScriptSection section = *entry.record.section;
    for (const Action& action : entry.record.actions) {
        if (const auto* copy = std::get_if<CopyFile>(&action)) {
            copiedBy_.emplace(paths_.key(copy->target), entry.number);
            if (sourcesMatter && !onCd(copy->source)) {
                Add(entry, Severity::Error, "the file to copy is not on the CD: " + Quoted(copy->source));
            }
        } else if (const auto* start = std::get_if<StartProgram>(&action)) {
            if (section == ScriptSection::AddOns) {
                // The manager's parameter text is the package path followed by its switch.
                const std::string& parameters = start->parameters.value_or("");
                const std::size_t switchLength = std::min<std::size_t>(parameters.size(), 3);
                const std::string package = parameters.substr(0, parameters.size() - switchLength);
                if (sourcesMatter && !entry.text.empty() && !onCd(package)) {
                    Add(entry, Severity::Error, "the add-on package is not on the CD: " + Quoted(package));
                }
            } else if (sourcesMatter && paths_.locate(start->program).place != Located::Place::Install &&
                       !onCd(start->program)) {
                Add(entry, Severity::Error, "the program to start is not on the CD: " + Quoted(start->program));
            }
        } else if (const auto* refused = std::get_if<RefusedEntry>(&action)) {
            Add(entry, Severity::Error,
                "the installer refuses the path " + Quoted(refused->entry) +
                    " (it would reach outside its folder) and skips the entry");
        } else if (const auto* removal = std::get_if<DeleteFile>(&action)) {
            const auto copied = copiedBy_.find(paths_.key(removal->file));
            if (copied != copiedBy_.end()) {
                Add(entry, Severity::Error,
                    "deletes " + Quoted(removal->file) + ", which line " + std::to_string(copied->second) + " copies");
            }
        } else if (const auto* box = std::get_if<ErrorBox>(&action); box != nullptr && headerAccepted()) {
            Add(entry, Severity::Error, "the installer stops here: " + Quoted(box->text));
        }
    }
}

void FindingsBuilder::build()
{
    checkHeader();
    for (ReportLine& entry : report_.lines) {
        const bool isEntry = entry.record.section && entry.record.section != ScriptSection::Header && !entry.pastEnd;
        const bool lookalike = isEntry && checkMarkerLookalike(entry);
        if (isEntry && !lookalike) {
            checkEntryText(entry);
        }
        if (entry.record.section) {
            checkActions(entry, !lookalike);
        }
    }
    checkLineEnds();
    checkCtrlZ();
    checkMissingAddOnsMarker();
}

}  // namespace

void AddFindings(CheckReport& report, const DryRunPaths& paths, const std::string& bytes)
{
    FindingsBuilder(report, paths, bytes).build();
}

}  // namespace talvo::check
