/*
 * Turns a report into one JSON document and hands it to the sink in pieces, so the writer never
 * holds the whole text. JsonWriter carries the document's state from call to call: begin() leaves
 * the "lines" array open, line() adds to it, the first fixedCopyLine() closes it and opens the
 * next array, and end() closes whichever is open and writes the totals. The brackets match only
 * when the calls come in that order. The Append functions build each object onto a string the
 * caller owns, and text from the report is quoted and escaped by AppendJson.
 */
#include <cstdio>

#include "tools/talvocheck/Report.h"

namespace talvo::check {

namespace {

// Appends a UTF-8 text as a JSON string.
void AppendJson(std::string& out, const std::string& text)
{
    out += '"';
    // Runs of plain characters go in one piece; most of a path is such a run.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Where char is signed, a UTF-8 byte above 0x7F would compare as negative and be escaped
        // as if it were a control character. As unsigned it counts as plain, so multi-byte
        // characters are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        // Flushes the plain run before the character to escape. For C:\cd the loop stops at i = 2,
        // appends "C:", then the doubled backslash, and sets plain to 3; the append after the loop
        // adds "cd". Two escapes in a row make this an empty append.
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
            out += escape;
        }
        }
    }
    // When the last character was escaped, or the text is empty, plain equals text.size(); append
    // accepts that position and adds nothing.
    out.append(text, plain, std::string::npos);
    out += '"';
}

std::string Json(const std::string& text)
{
    std::string out;
    AppendJson(out, text);
    return out;
}

// Keeps a missing text apart from an empty one: the first gives a bare null, the second a pair of
// quotes.
std::string JsonOrNull(const std::optional<std::string>& text)
{
    return text ? Json(*text) : "null";
}

// The value must already be JSON, such as a number or the result of Json(), because it is pasted
// in as it stands. The name is not escaped either.
std::string Field(const char* name, const std::string& value)
{
    return std::string("\"") + name + "\": " + value;
}

// Appends an action's object, {"action": kind, field: value, ...}, with values as JSON strings.
class ActionWriter {
public:
    explicit ActionWriter(std::string& out) : out_(out) {}

    void operator()(const StartProgram& a) const
    {
        begin("start").field("program", a.program);
        // Written by hand because field() takes only a string, while the parameters may be absent
        // and must then come out as an unquoted null.
        out_ += ", \"parameters\": ";
        if (a.parameters) {
            AppendJson(out_, *a.parameters);
        } else {
            out_ += "null";
        }
        field("workingFolder", a.workingFolder).end();
    }
    void operator()(const CopyFile& a) const { begin("copy").field("from", a.source).field("to", a.target).end(); }
    void operator()(const CreateFolder& a) const { begin("createFolder").field("folder", a.folder).end(); }
    void operator()(const RemoveFolder& a) const { begin("removeFolder").field("folder", a.folder).end(); }
    void operator()(const DeleteFile& a) const { begin("delete").field("file", a.file).end(); }
    void operator()(const RefusedEntry& a) const { begin("refused").field("entry", a.entry).end(); }
    void operator()(const LaunchTooLong& a) const { begin("notStarted").field("path", a.path).end(); }
    void operator()(const AddOnNotOnCd& a) const { begin("notHandedOver").field("package", a.package).end(); }
    void operator()(const ErrorBox& a) const
    {
        begin("errorBox").field("text", a.text).field("caption", a.caption).end();
    }
    void operator()(const WarningBox& a) const
    {
        begin("warningBox").field("text", a.text).field("caption", a.caption).end();
    }
    void operator()(const LoggedFailure& a) const { begin("log").field("text", a.text).end(); }

private:
    // Opens the object and returns the writer, so that calls chain: begin("copy").field("from",
    // a).field("to", b).end() gives {"action": "copy", "from": "a", "to": "b"}. Without end() the
    // object stays unclosed.
    const ActionWriter& begin(const char* kind) const
    {
        out_ += "{\"action\": \"";
        out_ += kind;
        out_ += '"';
        return *this;
    }
    const ActionWriter& field(const char* name, const std::string& value) const
    {
        // The comma can come first without a check because begin() has already written the
        // "action" field.
        out_ += ", \"";
        out_ += name;
        out_ += "\": ";
        AppendJson(out_, value);
        return *this;
    }
    void end() const { out_ += '}'; }

    // The caller's string, which must outlive the writer. Being a reference, it can be appended to
    // from the const methods.
    std::string& out_;
};

// A place's fields: the installer's line, the editor's line and column, or a path of the CD.
void AppendPlace(std::string& out, const Place& place)
{
    // Only the fields are written, without braces or a comma around them, so that they can join an
    // object the caller has open. A reader tells the two kinds of place apart by whether "path" is
    // there.
    if (place.onCd()) {
        out += "\"path\": ";
        AppendJson(out, place.path);
        return;
    }
    out += "\"line\": " + std::to_string(place.line) + ", \"editorLine\": " + std::to_string(place.editorLine) +
           ", \"column\": " + std::to_string(place.column);
}

void AppendFinding(std::string& out, const Finding& f)
{
    out += "{\"severity\": ";
    AppendJson(out, SeverityName(f.severity));
    out += ", \"code\": ";
    AppendJson(out, f.code);
    out += ", \"text\": ";
    AppendJson(out, f.text);
    out += ", ";
    AppendPlace(out, f.place);
    out += ", \"notes\": [";
    for (std::size_t i = 0; i < f.notes.size(); ++i) {
        out += i == 0 ? "{\"text\": " : ", {\"text\": ";
        AppendJson(out, f.notes[i].text);
        out += ", ";
        // A note without a place of its own takes the finding's, so a reader of the document finds
        // a place on every note.
        AppendPlace(out, f.notes[i].place.value_or(f.place));
        out += '}';
    }
    out += "], \"fix\": ";
    // An empty fix means there is none and is written as null, not as an empty string.
    out += f.fix.empty() ? "null" : Json(f.fix);
    out += '}';
}

// One line's object, appended to `out` piece by piece: a script can have a million of them.
void AppendLineJson(std::string& out, const ReportLine& line)
{
    // Serves both the section the line stands in and the one it begins; either can be absent and
    // is then null.
    const auto section = [&](const std::optional<ScriptSection>& s) {
        if (s) {
            AppendJson(out, SectionName(*s));
        } else {
            out += "null";
        }
    };
    out += "{\"line\": ";
    out += std::to_string(line.number());
    out += ", \"editorLine\": ";
    out += std::to_string(line.editorLine);
    out += ", \"section\": ";
    section(line.record.section);
    out += ", \"text\": ";
    AppendJson(out, line.text);
    out += line.pastEnd ? ", \"pastEnd\": true" : ", \"pastEnd\": false";
    out += ", \"begins\": ";
    section(line.record.beginsSection);
    out += ", \"actions\": [";
    for (std::size_t i = 0; i < line.record.actions.size(); ++i) {
        // The separator goes before each element, so no comma trails the last one, and a line
        // without actions gets a plain [].
        out += i == 0 ? "\n      " : ",\n      ";
        std::visit(ActionWriter(out), line.record.actions[i]);
    }
    out += "], \"findings\": [";
    for (std::size_t i = 0; i < line.findings.size(); ++i) {
        out += i == 0 ? "\n      " : ",\n      ";
        AppendFinding(out, line.findings[i]);
    }
    out += "]}";
}

// Written as the check goes: the folders first, then each line, then the totals.
class JsonWriter : public ReportWriter {
public:
    explicit JsonWriter(ReportSink sink) : sink_(std::move(sink)) {}

    void begin(const ReportHeader& header) override
    {
        const std::string fields[] = {
            Field("formatVersion", std::to_string(kJsonFormatVersion)),
            Field("cdFolder", Json(header.cdPath)),
            Field("cdFolderGiven", Json(header.cdGiven)),
            Field("cdLabel", JsonOrNull(header.cdLabel)),
            Field("installationFolder", Json(header.installPath)),
            Field("installationFolderGiven", JsonOrNull(header.installGiven)),
            Field("installationFolderIsStandIn", header.installGiven ? "false" : "true"),
            Field("script", Json(header.scriptPath)),
            Field("lineCount", std::to_string(header.lineCount)),
        };
        std::string out = "{";
        for (const std::string& field : fields) {
            // The text starts as "{" alone, so a size above 1 means that a field is already there
            // and a comma is due.
            out += (out.size() > 1 ? "," : "") + std::string("\n  ") + field;
        }
        // The array stays open here; fixedCopyLine() or end() writes its closing bracket.
        sink_(out + ",\n  \"lines\": [");
    }

    void line(const ReportLine& line) override
    {
        // assign() replaces the previous line's text, and the separator depends on whether an
        // element has gone out before.
        out_.assign(first_ ? "\n    " : ",\n    ");
        AppendLineJson(out_, line);
        sink_(out_);
        first_ = false;
    }

    // The corrected copy's lines with findings, in an array of their own after the script's.
    void fixedCopyLine(const ReportLine& line) override
    {
        // The first call closes "lines" and opens "fixedCopyLines" in the same piece. From then on
        // line() must not be called, since its object would land in the wrong array.
        out_.assign(fixedCopyOpen_ ? ",\n    " : "],\n  \"fixedCopyLines\": [\n    ");
        fixedCopyOpen_ = true;
        AppendLineJson(out_, line);
        sink_(out_);
    }

    void end(const ReportTotals& totals) override
    {
        const std::string fields[] = {
            Field("errors", std::to_string(totals.errors)),
            Field("warnings", std::to_string(totals.warnings)),
            Field("steps", std::to_string(totals.steps)),
            Field("progressMaximum", std::to_string(totals.progressMaximum)),
            Field("leastRunTimeMs", std::to_string(totals.leastRunTimeMs)),
            Field("windowPolls", std::to_string(totals.windowPolls)),
            Field("completionLine", JsonOrNull(totals.completionLine)),
            Field("installerRecord", JsonOrNull(totals.installerRecord)),
            Field("failure", JsonOrNull(totals.failure)),
            Field("status", std::to_string(totals.exitStatus())),
        };
        // When no corrected line came, "lines" is still open: it is closed here and an empty
        // "fixedCopyLines" is opened, so the document has that field either way. The next bracket
        // then closes "fixedCopyLines" in both cases.
        std::string out = fixedCopyOpen_ ? "" : "],\n  \"fixedCopyLines\": [";
        out += "],\n  \"cdFindings\": [";
        for (std::size_t i = 0; i < totals.cdFindings.size(); ++i) {
            out += i == 0 ? "\n    " : ",\n    ";
            AppendFinding(out, totals.cdFindings[i]);
        }
        out += "]";
        for (const std::string& field : fields) {
            // "cdFindings" always stands before these fields, so each of them takes a leading
            // comma.
            out += ",\n  " + field;
        }
        sink_(out + "\n}\n");
    }

private:
    ReportSink sink_;
    std::string out_;  // one line's object, its room kept from line to line
    bool first_ = true;
    // Tells which array is open: "lines" while false, "fixedCopyLines" once true.
    bool fixedCopyOpen_ = false;
};

}  // namespace

std::unique_ptr<ReportWriter> JsonReport(ReportSink sink)
{
    return std::make_unique<JsonWriter>(std::move(sink));
}

}  // namespace talvo::check
