#include "tools/talvocheck/Check.h"

#include <algorithm>

#include "install/InstallationRun.h"
#include "install/ScriptReader.h"
#include "platform/PlatformErrors.h"
#include "tools/talvocheck/DryRunOs.h"
#include "tools/talvocheck/DryRunWindow.h"
#include "tools/talvocheck/Findings.h"

namespace talvo::check {

namespace {

std::string ReadBytes(ByteSource& source)
{
    std::string bytes;
    char buffer[64 * 1024];
    while (const std::size_t count = source.read(buffer, sizeof buffer)) {
        bytes.append(buffer, count);
    }
    return bytes;
}

// The lines exactly as the installer's reader delivers them, for showing them and for the
// findings about their text.
std::vector<std::string> ReadLines(DryRunOs& os, const std::string& path)
{
    ScriptReader reader(os.openQuietly(path));
    std::vector<std::string> lines;
    while (!reader.atEnd()) {
        lines.push_back(reader.readLine());
    }
    return lines;
}

}  // namespace

int CheckReport::count(Severity severity) const
{
    int total = 0;
    for (const ReportLine& line : lines) {
        total += static_cast<int>(std::count_if(line.findings.begin(), line.findings.end(),
                                                [&](const Finding& f) { return f.severity == severity; }));
    }
    return total;
}

int CheckReport::exitStatus() const
{
    if (failure) {
        return 3;
    }
    if (count(Severity::Error) > 0) {
        return 2;
    }
    return count(Severity::Warning) > 0 ? 1 : 0;
}

CheckReport CheckCd(const DryRunPaths& paths)
{
    CheckReport report;
    report.cdPath = paths.cdPath();
    report.installPath = paths.installPath();
    report.installIsStandIn = paths.installIsStandIn();

    DryRunRecord record;
    DryRunOs os(paths, record);
    DryRunWindow window(record);
    std::vector<std::string> texts;
    std::string bytes;
    try {
        RunInstallation(os, window, paths.installPath(), &window);
        report.scriptPath = record.scriptPath.value_or("");
        texts = ReadLines(os, report.scriptPath);
        bytes = ReadBytes(*os.openQuietly(report.scriptPath));
    } catch (const InOutError& error) {
        report.scriptPath = record.scriptPath.value_or("");
        report.failure = error.what();
        return report;
    }

    report.lineCount = static_cast<std::int64_t>(texts.size());
    report.steps = record.steps;
    report.progressMaximum = record.progressMaximum;
    report.leastRunTimeMs = record.elapsedMilliseconds;
    report.windowPolls = record.windowPolls;

    const std::size_t shown = std::max(texts.size(), record.lines.size());
    record.lines.resize(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        ReportLine line;
        line.number = static_cast<std::int64_t>(i + 1);
        line.pastEnd = i >= texts.size();
        line.text = line.pastEnd ? std::string() : texts[i];
        line.record = record.lines[i];
        report.lines.push_back(std::move(line));
    }
    AddFindings(report, paths, bytes);
    return report;
}

}  // namespace talvo::check
