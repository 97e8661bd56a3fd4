/*
 * Turns the results of a check into text for a person, in one of two layouts behind the same
 * ReportWriter interface. One writer tells line by line what the installer does and puts the
 * findings under their line; the other gives findings in the manner of compiler messages, with
 * place, severity and code. Both need begin before the lines and end after them, since state set
 * in begin is used later. Text is gathered in a buffer and handed to the sink piece by piece, so a
 * long report does not pile up here. Quoting, colour and the closing summary are shared helpers.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "platform/LogText.h"
#include "tools/talvocheck/Report.h"
#include "tools/talvocheck/ShownText.h"

namespace talvo::check {

namespace {

// Puts the text between the quotes unchanged, whereas AppendShown also makes control characters
// visible and cuts long text.
std::string Q(const std::string& text)
{
    return "\"" + text + "\"";
}

// A box's text as the installer shows it, a line of the box to a line of the report, indented.
void AppendBoxText(std::string& out, const std::string& text, const char* indent)
{
    std::size_t begin = 0;
    // The test is <= so that an empty text, or one ending in a line end, still gives its last,
    // empty line. "A\n\nB" gives three lines: A, an empty one, B.
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        // The line end goes before the piece, not after it: the caller's text stays on its own
        // line, and the caller has to end the last line itself.
        out += '\n';
        // An empty line gets no indent, which would only leave blanks at its end.
        if (end > begin) {
            out += indent;
            out.append(text, begin, end - begin);
        }
        // Steps over the line end. After the last piece, end is text.size(), so begin becomes one
        // more than that and the loop stops.
        begin = end + 1;
    }
}

// Paths are quoted so that blanks at their ends show. Appended piece by piece: a script can have
// a million actions.
class Describer {
public:
    // Holds a reference to the caller's buffer, which must outlive the object. The operators can
    // be const because they change that buffer and not the Describer.
    explicit Describer(std::string& out) : out_(out) {}

    void operator()(const StartProgram& a) const
    {
        text("start ").quoted(a.program);
        // No parameters and an empty parameter text are told apart: the latter prints as a pair of
        // quotes with nothing between them.
        if (a.parameters) {
            text(" with the parameter text ").quoted(*a.parameters);
        } else {
            text(" without parameters");
        }
        text(", working folder ").quoted(a.workingFolder);
    }
    void operator()(const CopyFile& a) const { text("copy ").quoted(a.source).text(" to ").quoted(a.target); }
    void operator()(const CreateFolder& a) const { text("create the folder ").quoted(a.folder); }
    void operator()(const RemoveFolder& a) const { text("remove the folder ").quoted(a.folder); }
    void operator()(const DeleteFile& a) const { text("delete ").quoted(a.file); }
    void operator()(const RefusedEntry& a) const { text("skip the entry: refused path ").quoted(a.entry); }
    void operator()(const LaunchTooLong& a) const
    {
        text("do not start: the path is longer than Windows allows ").quoted(ShownInLog(a.path));
    }
    void operator()(const AddOnNotOnCd& a) const
    {
        text("do not hand to the add-on manager: not on the CD ").quoted(a.package);
    }
    void operator()(const ErrorBox& a) const
    {
        text("show the error box ").quoted(a.text).text(" (caption ").quoted(a.caption).text(")");
    }
    void operator()(const WarningBox& a) const
    {
        text("show the box ").quoted(a.caption);
        text(" with Abbrechen, Wiederholen and Weiter, and go on as after Weiter:");
        // The box's text starts on a new line of its own, indented deeper than the action's dash,
        // so its lines are not taken for further actions.
        AppendBoxText(out_, a.text, "      ");
    }
    void operator()(const LoggedFailure& a) const { text("log ").quoted(a.text); }

private:
    // Returns the object, as quoted does, so that a sentence can be chained from fixed words and
    // quoted values without building temporary strings.
    const Describer& text(const char* text) const
    {
        out_ += text;
        return *this;
    }
    const Describer& quoted(const std::string& text) const
    {
        out_ += '"';
        out_ += text;
        out_ += '"';
        return *this;
    }

    std::string& out_;
};

// What the line does when the run recorded nothing for it.
std::string Quietly(const ReportLine& line)
{
    // The order of the tests matters. A line without a section was not reached by the run, so this
    // answer comes before what the line would otherwise count as.
    if (!line.record.section) {
        return "not read: the installer has stopped";
    }
    if (line.pastEnd) {
        return "read past the end of the script as an empty line: nothing";
    }
    // Must come before the general case below, which would call this line a marker too; the update
    // section is announced by the header.
    if (line.record.beginsSection == ScriptSection::Updates) {
        return "header: the update section begins";
    }
    if (line.record.beginsSection) {
        return std::string("marker: the ") + SectionName(*line.record.beginsSection) + " section begins";
    }
    return "nothing: the installer skips the line";
}

// Seconds are cut, not rounded, and minutes are not turned into hours: 61500 gives "1 min 1 s
// (61500 ms)", and 999 gives "0 s (999 ms)". The exact milliseconds in brackets make up for what
// the cut drops.
std::string Duration(std::uint64_t milliseconds)
{
    const std::uint64_t seconds = milliseconds / 1000;
    std::string text = seconds >= 60 ? std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s"
                                     : std::to_string(seconds) + " s";
    return text + " (" + std::to_string(milliseconds) + " ms)";
}

// Only for nouns that take a plain "s" in the plural. Zero takes the plural too: "0 errors", "1
// error", "2 errors".
std::string Counted(std::int64_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The severity as the report's reader sees it: in colour on a terminal, as compilers show it.
std::string SeverityShown(Severity severity, const TextStyle& style)
{
    if (!style.colour) {
        return SeverityName(severity);
    }
    // Terminal escape sequences: bold red for an error, bold magenta for a warning. The reset
    // after the name keeps the colour from running into the text that follows.
    const char* colour = severity == Severity::Error ? "\x1B[1;31m" : "\x1B[1;35m";
    return std::string(colour) + SeverityName(severity) + "\x1B[0m";
}

std::string NoteShown(const TextStyle& style)
{
    return style.colour ? "\x1B[1;36mnote\x1B[0m" : "note";
}

// The closing block of both layouts when the script could be read. Labels are padded to 21
// characters so that the values line up, also with those that LineByLineWriter::begin prints; a
// new label needs the same width.
std::string Summary(const ReportTotals& totals)
{
    std::string out = "Steps:               " + std::to_string(totals.steps) + "\n";
    out += "Progress maximum:    " + std::to_string(totals.progressMaximum) + "\n";
    // A run that stops at its header or its folder test waits for nothing.
    if (totals.ranSections) {
        out += "Least run time:      " + Duration(totals.leastRunTimeMs) +
               ", plus the updater's and add-on manager's time\n";
    }
    if (totals.completionLine) {
        out += "Last log line:       " + Q(*totals.completionLine) + "\n";
    }
    out += "Result:              " + Counted(totals.errors, "error") + ", " + Counted(totals.warnings, "warning") +
           " (exit status " + std::to_string(totals.exitStatus()) + ")\n";
    return out;
}

// Takes the place of Summary when there was no run to sum up. The status is written out here, so
// it has to agree with the exit status that main.cpp knows as kCannotCheck.
const char* const kCannotRead = "Result: the script cannot be read (exit status 3)\n";

// Findings of one code shown in full; the rest are counted, as compilers stop at an error limit:
// a script of a million empty add-on lines must not give a million findings to read.
constexpr std::size_t kShownPerCode = 20;

// Shows what the installer does with a line even when nothing is wrong with it. Findings are not
// limited by kShownPerCode here.
class LineByLineWriter : public ReportWriter {
public:
    LineByLineWriter(ReportSink sink, TextStyle style) : sink_(std::move(sink)), style_(style) {}

    void begin(const ReportHeader& header) override
    {
        std::string out = "TalvoCheck: dry run of the installer on a CD\n";
        out += "CD folder:           " + header.cdPath + " (given as " + Q(header.cdGiven) + ")\n";
        if (header.cdLabel) {
            out += "CD label:            " + *header.cdLabel + "\n";
        }
        out += "Installation folder: " + header.installPath +
               (header.installGiven ? " (given as " + Q(*header.installGiven) + ")"
                                    : " (stand-in with talvo.exe, TalvoUpdate.exe, TalvoVerwaltung.exe)") +
               "\n";
        if (header.failure) {
            out += "Script:              " + header.scriptPath + "\n\n";
            out += "The installer cannot read its script: " + Q(*header.failure) + "\n";
            // Tells end that the reason is already in the report, so that it adds only the result
            // line.
            failureShown_ = true;
        } else {
            out += "Script:              " + header.scriptPath + " (" + Counted(header.lineCount, "line") + ")\n";
        }
        sink_(out);
    }

    void line(const ReportLine& line) override
    {
        // Clearing rather than making a new string lets the buffer's room serve the next line.
        out_.clear();
        appendHeading(line);
        // A line without actions still gets one entry, so the reader sees why nothing happens
        // there.
        if (line.record.actions.empty()) {
            out_ += "  - ";
            out_ += Quietly(line);
            out_ += '\n';
        }
        for (const Action& action : line.record.actions) {
            out_ += "  - ";
            // The visit picks the operator() for the action's type; a new type of action does not
            // compile until Describer has one for it.
            std::visit(Describer(out_), action);
            out_ += '\n';
        }
        for (const Finding& finding : line.findings) {
            appendFinding(finding);
        }
        sink_(out_);
    }

    // Only the lines with findings, under a heading of their own.
    void fixedCopyLine(const ReportLine& line) override
    {
        out_.clear();
        // The heading is printed with the first such line only, so a copy without any gets no
        // heading. What the installer would do with these lines is not listed, only their
        // findings.
        if (!fixedCopyShown_) {
            out_ += "\nOnce the error at line 1 is fixed, as the copy that --fixed FILE writes reads:\n";
            fixedCopyShown_ = true;
        }
        appendHeading(line);
        for (const Finding& finding : line.findings) {
            appendFinding(finding);
        }
        sink_(out_);
    }

    void end(const ReportTotals& totals) override
    {
        // A failure ends the report without findings on the CD or a summary. The reason is printed
        // here only if begin did not have it yet.
        if (totals.failure) {
            std::string out;
            if (!failureShown_) {
                out += "\nThe installer cannot read its script: " + Q(*totals.failure) + "\n";
            }
            sink_(out + kCannotRead);
            return;
        }
        out_.clear();
        if (!totals.cdFindings.empty()) {
            out_ += "\nThe CD folder as a whole\n";
        }
        for (const Finding& finding : totals.cdFindings) {
            appendFinding(finding);
        }
        out_ += "\n";
        if (totals.installerRecord) {
            out_ += "Installer's record:  " + *totals.installerRecord +
                    " (the installer's own file, appended to by every run; no change of the CD)\n";
        }
        sink_(out_ + Summary(totals));
    }

private:
    // Under its line, the report being in the installer's lines: a note elsewhere names its place.
    // "Line N [SECTION] TEXT", the line as the installer reads it.
    void appendHeading(const ReportLine& line)
    {
        out_ += "\nLine ";
        // The number as the installer counts lines, which can differ from the one in an editor;
        // FindingsWriter gives the editor's.
        out_ += std::to_string(line.number());
        out_ += " [";
        out_ += line.record.section ? SectionName(*line.record.section) : "-";
        out_ += "] ";
        AppendShown(out_, line.text);
        out_ += '\n';
    }

    void appendFinding(const Finding& finding)
    {
        out_ += "  ";
        out_ += SeverityShown(finding.severity, style_);
        out_ += " [";
        out_ += finding.code;
        out_ += "]: ";
        // A finding in the script needs no place, since the heading above it names the line. One
        // about a file on the CD has no such heading and is led by its path.
        if (finding.place.onCd()) {
            out_ += finding.place.path + ": ";
        }
        out_ += finding.text;
        out_ += '\n';
        for (const Note& note : finding.notes) {
            out_ += "    ";
            out_ += NoteShown(style_);
            if (note.place && note.place->onCd()) {
                out_ += " at " + note.place->path;
            } else if (note.place && note.place->line != finding.place.line) {
                out_ += " at line " + std::to_string(note.place->line);
            }
            out_ += ": ";
            out_ += note.text;
            out_ += '\n';
        }
        // The proposed remedy comes last and looks like a further note.
        if (!finding.fix.empty()) {
            out_ += "    ";
            out_ += NoteShown(style_);
            out_ += ": ";
            out_ += finding.fix;
            out_ += '\n';
        }
    }

    ReportSink sink_;
    TextStyle style_;
    std::string out_;  // one line's text, its room kept from line to line
    bool failureShown_ = false;
    bool fixedCopyShown_ = false;
};

// Shows findings only, each led by its place. The first ones of a code are printed as they arrive;
// the rest are summed up in end.
class FindingsWriter : public ReportWriter {
public:
    FindingsWriter(ReportSink sink, TextStyle style) : sink_(std::move(sink)), style_(style) {}

    void begin(const ReportHeader& header) override
    {
        // Has to be set before cannotRead or a finding is printed, because both begin with the
        // script's name.
        script_ = header.scriptGiven;
        if (header.failure) {
            cannotRead(*header.failure);
        }
    }

    void line(const ReportLine& line) override
    {
        for (const Action& action : line.record.actions) {
            // Done before the return for lines without findings, since the box may belong to such
            // a line. It is kept for end, which prints it after the findings; a later box replaces
            // an earlier one.
            if (const auto* box = std::get_if<WarningBox>(&action)) {
                warningBox_ = *box;
            }
        }
        if (line.findings.empty()) {
            return;
        }
        out_.clear();
        for (const Finding& finding : line.findings) {
            appendFinding(finding);
        }
        sink_(out_);
    }

    // Has no heading, unlike the line-by-line layout, and its findings count towards the same
    // limits as those from line.
    void fixedCopyLine(const ReportLine& line) override
    {
        out_.clear();
        for (const Finding& finding : line.findings) {
            appendFinding(finding);
        }
        sink_(out_);
    }

    void end(const ReportTotals& totals) override
    {
        if (totals.failure) {
            // cannotRead sets anyShown_, so a failure that begin has already reported is not given
            // a second time.
            if (!anyShown_) {
                cannotRead(*totals.failure);
            }
            sink_(kCannotRead);
            return;
        }
        out_.clear();
        for (const Finding& finding : totals.cdFindings) {
            appendFinding(finding);
        }
        // The map is sorted by code, so these notes come in a fixed order. With 25 findings of a
        // code, 20 were shown and the note says "5 more".
        for (const auto& [code, count] : shownByCode_) {
            if (count > kShownPerCode) {
                out_ += script_ + ": " + NoteShown(style_) + ": " + std::to_string(count - kShownPerCode) + " more [" +
                        code + "] findings not shown; the result counts them, --json gives them all\n";
            }
        }
        // The blank line parts the findings from what follows; a report without findings does not
        // start with one.
        out_ += anyShown_ ? "\n" : "";
        if (warningBox_) {
            // Ends without a line end because AppendBoxText starts with one. The two line ends
            // after the box close its last line and leave a blank one before the summary.
            out_ += "Before its first change, the installer shows the box " + Q(warningBox_->caption) +
                    " (Abbrechen, Wiederholen, Weiter):";
            AppendBoxText(out_, warningBox_->text, "    ");
            out_ += "\n\n";
        }
        sink_(out_ + Summary(totals));
    }

private:
    // "cd/data.txt:7:3", as the author's editor counts; a path of the CD as it is.
    void appendPlace(const Place& place)
    {
        if (place.onCd()) {
            out_ += place.path;
            return;
        }
        out_ += script_;
        out_ += ':';
        out_ += std::to_string(place.editorLine);
        out_ += ':';
        out_ += std::to_string(place.column);
    }

    // The finding's one line, then its notes, as compilers give them; past the limit of its code,
    // only counted.
    void appendFinding(const Finding& finding)
    {
        // Counts first, then compares, so the 20th finding of a code is still shown and the 21st
        // is not. Hidden ones go on being counted, which the note in end relies on.
        if (++shownByCode_[finding.code] > kShownPerCode) {
            return;
        }
        anyShown_ = true;
        appendPlace(finding.place);
        out_ += ": ";
        out_ += SeverityShown(finding.severity, style_);
        out_ += ": ";
        out_ += finding.text;
        out_ += " [";
        out_ += finding.code;
        out_ += "]\n";
        for (const Note& note : finding.notes) {
            // A note without a place of its own takes the finding's, so that its line too begins
            // with a place.
            appendNote(note.place.value_or(finding.place), note.text);
        }
        if (!finding.fix.empty()) {
            appendNote(finding.place, finding.fix);
        }
        if (!finding.place.onCd() && finding.place.editorLine != finding.place.line) {
            appendNote(finding.place, "the installer reads this as line " + std::to_string(finding.place.line) +
                                          ", because it ends lines only at CR");
        }
    }

    void appendNote(const Place& place, const std::string& text)
    {
        appendPlace(place);
        out_ += ": ";
        out_ += NoteShown(style_);
        out_ += ": ";
        out_ += text;
        out_ += '\n';
    }

    // Goes straight to the sink and leaves out_ alone. Setting anyShown_ keeps end from repeating
    // the message.
    void cannotRead(const std::string& failure)
    {
        sink_(script_ + ": " + SeverityShown(Severity::Error, style_) +
              ": the installer cannot read its script: " + Q(failure) + "\n");
        anyShown_ = true;
    }

    ReportSink sink_;
    TextStyle style_;
    std::string script_;
    std::string out_;
    bool anyShown_ = false;
    std::optional<WarningBox> warningBox_;
    std::map<std::string, std::size_t> shownByCode_;  // findings met, by code
};

}  // namespace

// The writer classes stay private to this file; callers know them only through the interface.
std::unique_ptr<ReportWriter> FindingsReport(ReportSink sink, TextStyle style)
{
    return std::make_unique<FindingsWriter>(std::move(sink), style);
}

std::unique_ptr<ReportWriter> TextReport(ReportSink sink, TextStyle style)
{
    return std::make_unique<LineByLineWriter>(std::move(sink), style);
}

const char* SectionName(ScriptSection section)
{
    // There is no default, so that a compiler can warn when a new section lacks its name. The
    // return below is for a value outside the enumeration.
    switch (section) {
    case ScriptSection::Header: return "header";
    case ScriptSection::Updates: return "update";
    case ScriptSection::AddOns: return "add-on";
    case ScriptSection::Delete: return "delete";
    }
    return "";
}

const char* SeverityName(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

}  // namespace talvo::check
