#include <cstdio>

#include "tools/talvocheck/Cp1252.h"
#include "tools/talvocheck/Report.h"

namespace talvo::check {

namespace {

// Appends a Windows-1252 text as a JSON string.
void AppendJson(std::string& out, const std::string& cp1252)
{
    out += '"';
    // Runs of plain ASCII go in one piece; most of a path is such a run.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        const char c = cp1252[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\') {
            continue;
        }
        out.append(cp1252, plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte >= 0x80) {
                out += Cp1252ToUtf8(std::string(1, c));
            } else {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
                out += escape;
            }
        }
    }
    out.append(cp1252, plain, std::string::npos);
    out += '"';
}

std::string Json(const std::string& cp1252)
{
    std::string out;
    AppendJson(out, cp1252);
    return out;
}

std::string JsonOrNull(const std::optional<std::string>& text)
{
    return text ? Json(*text) : "null";
}

std::string Field(const char* name, const std::string& value)
{
    return std::string("\"") + name + "\": " + value;
}

std::string Object(std::initializer_list<std::string> fields)
{
    std::string out = "{";
    for (const std::string& field : fields) {
        out += (out.size() > 1 ? ", " : "") + field;
    }
    return out + "}";
}

std::string ActionJson(const Action& action)
{
    struct Writer {
        std::string operator()(const StartProgram& a) const
        {
            return Object({Field("action", Json("start")), Field("program", Json(a.program)),
                           Field("parameters", JsonOrNull(a.parameters)), Field("workingFolder", Json(a.workingFolder))});
        }
        std::string operator()(const CopyFile& a) const
        {
            return Object({Field("action", Json("copy")), Field("from", Json(a.source)), Field("to", Json(a.target))});
        }
        std::string operator()(const CreateFolder& a) const
        {
            return Object({Field("action", Json("createFolder")), Field("folder", Json(a.folder))});
        }
        std::string operator()(const DeleteFile& a) const
        {
            return Object({Field("action", Json("delete")), Field("file", Json(a.file))});
        }
        std::string operator()(const RefusedEntry& a) const
        {
            return Object({Field("action", Json("refused")), Field("entry", Json(a.entry))});
        }
        std::string operator()(const ErrorBox& a) const
        {
            return Object({Field("action", Json("errorBox")), Field("text", Json(a.text)), Field("caption", Json(a.caption))});
        }
        std::string operator()(const LoggedFailure& a) const
        {
            return Object({Field("action", Json("log")), Field("text", Json(a.text))});
        }
    };
    return std::visit(Writer{}, action);
}

// One line's object, appended to `out` piece by piece: a script can have a million of them.
void AppendLineJson(std::string& out, const ReportLine& line)
{
    const auto section = [&](const std::optional<ScriptSection>& s) {
        if (s) {
            AppendJson(out, SectionName(*s));
        } else {
            out += "null";
        }
    };
    out += "{\"line\": ";
    out += std::to_string(line.number());
    out += ", \"section\": ";
    section(line.record.section);
    out += ", \"text\": ";
    AppendJson(out, line.text);
    out += line.pastEnd ? ", \"pastEnd\": true" : ", \"pastEnd\": false";
    out += ", \"begins\": ";
    section(line.record.beginsSection);
    out += ", \"actions\": [";
    for (std::size_t i = 0; i < line.record.actions.size(); ++i) {
        out += i == 0 ? "\n      " : ",\n      ";
        out += ActionJson(line.record.actions[i]);
    }
    out += "], \"findings\": [";
    for (std::size_t i = 0; i < line.findings.size(); ++i) {
        const Finding& f = line.findings[i];
        out += i == 0 ? "\n      " : ",\n      ";
        out += "{\"severity\": ";
        AppendJson(out, SeverityName(f.severity));
        out += ", \"code\": ";
        AppendJson(out, f.code);
        out += ", \"text\": ";
        AppendJson(out, f.text);
        out += '}';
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
            Field("installationFolder", Json(header.installPath)),
            Field("installationFolderGiven", JsonOrNull(header.installGiven)),
            Field("installationFolderIsStandIn", header.installGiven ? "false" : "true"),
            Field("script", Json(header.scriptPath)),
            Field("lineCount", std::to_string(header.lineCount)),
        };
        std::string out = "{";
        for (const std::string& field : fields) {
            out += (out.size() > 1 ? "," : "") + std::string("\n  ") + field;
        }
        sink_(out + ",\n  \"lines\": [");
    }

    void line(const ReportLine& line) override
    {
        out_.assign(first_ ? "\n    " : ",\n    ");
        AppendLineJson(out_, line);
        sink_(out_);
        first_ = false;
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
            Field("failure", JsonOrNull(totals.failure)),
            Field("status", std::to_string(totals.exitStatus())),
        };
        std::string out = "]";
        for (const std::string& field : fields) {
            out += ",\n  " + field;
        }
        sink_(out + "\n}\n");
    }

private:
    ReportSink sink_;
    std::string out_;  // one line's object, its room kept from line to line
    bool first_ = true;
};

}  // namespace

std::unique_ptr<ReportWriter> JsonReport(ReportSink sink)
{
    return std::make_unique<JsonWriter>(std::move(sink));
}

}  // namespace talvo::check
