#include "tools/talvocheck/Report.h"

#include <cstdio>

namespace talvo::check {

namespace {

constexpr std::size_t kShownCharacters = 100;

// Line texts can hold line ends and tabs of their own, and an LF-only file is one huge line.
std::string Shown(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShownCharacters; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "<LF>";
        } else if (c == '\t') {
            out += "<TAB>";
        } else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        } else {
            out += text[i];
        }
    }
    out += "\"";
    if (text.size() > kShownCharacters) {
        out += "... (" + std::to_string(text.size()) + " characters)";
    }
    return out;
}

// Paths are quoted so that blanks at their ends show.
std::string Describe(const Action& action)
{
    struct Describer {
        static std::string q(const std::string& text) { return "\"" + text + "\""; }
        std::string operator()(const StartProgram& a) const
        {
            return "start " + q(a.program) +
                   (a.parameters ? " with the parameter text " + q(*a.parameters) : " without parameters") +
                   ", working folder " + q(a.workingFolder);
        }
        std::string operator()(const CopyFile& a) const { return "copy " + q(a.source) + " to " + q(a.target); }
        std::string operator()(const CreateFolder& a) const { return "create the folder " + q(a.folder); }
        std::string operator()(const DeleteFile& a) const { return "delete " + q(a.file); }
        std::string operator()(const RefusedEntry& a) const { return "skip the entry: refused path " + q(a.entry); }
        std::string operator()(const ErrorBox& a) const
        {
            return "show the error box " + q(a.text) + " (caption " + q(a.caption) + ")";
        }
    };
    return std::visit(Describer{}, action);
}

// What the line does when the run recorded nothing for it.
std::string Quietly(const ReportLine& line)
{
    if (!line.record.section) {
        return "not read: the installer has stopped";
    }
    if (line.pastEnd) {
        return "read past the end of the script as an empty line: nothing";
    }
    if (line.record.beginsSection == ScriptSection::Updates) {
        return "header: the update section begins";
    }
    if (line.record.beginsSection) {
        return std::string("marker: the ") + SectionName(*line.record.beginsSection) + " section begins";
    }
    return "nothing: the installer skips the line";
}

std::string Duration(std::uint64_t milliseconds)
{
    const std::uint64_t seconds = milliseconds / 1000;
    std::string text = seconds >= 60 ? std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s"
                                     : std::to_string(seconds) + " s";
    return text + " (" + std::to_string(milliseconds) + " ms)";
}

std::string Counted(int count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

std::string TextReport(const CheckReport& report)
{
    std::string out = "TalvoCheck: dry run of the installer on a CD\n";
    out += "CD folder:           " + report.cdPath + "\n";
    out += "Installation folder: " + report.installPath +
           (report.installIsStandIn ? " (stand-in holding only talvo.exe, TalvoUpdate.exe and TalvoVerwaltung.exe)" : "") +
           "\n";
    if (report.failure) {
        out += "Script:              " + report.scriptPath + "\n\n";
        out += "The installer cannot read its script: \"" + *report.failure + "\"\n";
        out += "Result: the script cannot be read (exit status 3)\n";
        return out;
    }
    out += "Script:              " + report.scriptPath + " (" + Counted(static_cast<int>(report.lineCount), "line") + ")\n";

    for (const ReportLine& line : report.lines) {
        out += "\nLine " + std::to_string(line.number) + " [" +
               (line.record.section ? SectionName(*line.record.section) : "-") + "] " + Shown(line.text) + "\n";
        if (line.record.actions.empty()) {
            out += "  - " + Quietly(line) + "\n";
        }
        for (const Action& action : line.record.actions) {
            out += "  - " + Describe(action) + "\n";
        }
        for (const Finding& finding : line.findings) {
            out += std::string("  ") + SeverityName(finding.severity) + ": " + finding.text + "\n";
        }
    }

    const int errors = report.count(Severity::Error);
    const int warnings = report.count(Severity::Warning);
    out += "\nSteps:               " + std::to_string(report.steps) + "\n";
    out += "Progress maximum:    " + std::to_string(report.progressMaximum) + "\n";
    out += "Least run time:      " + Duration(report.leastRunTimeMs) +
           ", plus the time the updater's and the add-on manager's windows stay open\n";
    out += "Result:              " + Counted(errors, "error") + ", " + Counted(warnings, "warning") +
           " (exit status " + std::to_string(report.exitStatus()) + ")\n";
    return out;
}

const char* SectionName(ScriptSection section)
{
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
