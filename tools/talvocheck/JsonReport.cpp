#include "tools/talvocheck/Report.h"

#include <cstdio>

#include "tools/talvocheck/Cp1252.h"

namespace talvo::check {

namespace {

// A JSON string from a Windows-1252 text.
std::string Json(const std::string& cp1252)
{
    std::string out = "\"";
    for (char c : Cp1252ToUtf8(cp1252)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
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
    };
    return std::visit(Writer{}, action);
}

template <typename Items, typename Write>
std::string Array(const Items& items, Write write, const char* indent)
{
    if (items.empty()) {
        return "[]";
    }
    std::string out = "[";
    for (const auto& item : items) {
        out += (out.size() > 1 ? "," : "") + std::string("\n") + indent + write(item);
    }
    return out + "]";
}

std::string LineJson(const ReportLine& line)
{
    const auto section = [](const std::optional<ScriptSection>& s) {
        return s ? Json(std::string(SectionName(*s))) : "null";
    };
    return Object({Field("line", std::to_string(line.number)), Field("section", section(line.record.section)),
                   Field("text", Json(line.text)), Field("pastEnd", line.pastEnd ? "true" : "false"),
                   Field("begins", section(line.record.beginsSection)),
                   Field("actions", Array(line.record.actions, ActionJson, "      ")),
                   Field("findings", Array(line.findings, [](const Finding& f) {
                             return Object({Field("severity", Json(std::string(SeverityName(f.severity)))),
                                            Field("text", Json(f.text))});
                         }, "      "))});
}

}  // namespace

std::string JsonReport(const CheckReport& report)
{
    const std::string fields[] = {
        Field("cdFolder", Json(report.cdPath)),
        Field("installationFolder", Json(report.installPath)),
        Field("installationFolderIsStandIn", report.installIsStandIn ? "true" : "false"),
        Field("script", Json(report.scriptPath)),
        Field("status", std::to_string(report.exitStatus())),
        Field("failure", JsonOrNull(report.failure)),
        Field("lineCount", std::to_string(report.lineCount)),
        Field("lines", Array(report.lines, LineJson, "    ")),
        Field("errors", std::to_string(report.count(Severity::Error))),
        Field("warnings", std::to_string(report.count(Severity::Warning))),
        Field("steps", std::to_string(report.steps)),
        Field("progressMaximum", std::to_string(report.progressMaximum)),
        Field("leastRunTimeMs", std::to_string(report.leastRunTimeMs)),
        Field("windowPolls", std::to_string(report.windowPolls)),
    };
    std::string out = "{";
    for (const std::string& field : fields) {
        out += (out.size() > 1 ? "," : "") + std::string("\n  ") + field;
    }
    return out + "\n}\n";
}

}  // namespace talvo::check
