#include "tools/talvocheck/Check.h"

#include <deque>
#include <memory>

#include "install/InstallationRun.h"
#include "install/ScriptReader.h"
#include "platform/PlatformErrors.h"
#include "tools/talvocheck/DryRunEvents.h"
#include "tools/talvocheck/DryRunOs.h"
#include "tools/talvocheck/DryRunWindow.h"
#include "tools/talvocheck/Findings.h"
#include "tools/talvocheck/FixedCopy.h"
#include "tools/talvocheck/ScriptFacts.h"

namespace talvo::check {

namespace {

std::int64_t CountLines(std::unique_ptr<ByteSource> script)
{
    return ScriptReader(std::move(script)).skipRemainingLines();
}

// Follows the run line by line: each line, once the run has moved past it, gets its text from
// a reader of its own, its findings, and goes to the writer; nothing of it is kept. The last
// line and what the run reads past the end wait for the run's end, which can still add to them.
class LineStream {
public:
    LineStream(DryRunOs& os, const std::string& scriptPath, const DryRunPaths& paths, const ScriptFacts& facts,
               const CdNames& names, std::int64_t lineCount, ReportWriter& writer, ReportTotals& totals)
            : reader_(os.openQuietly(scriptPath)),
              findings_(paths, facts, names, lineCount),
              lineCount_(lineCount),
              writer_(writer),
              totals_(totals)
    {}

    bool stopsForTheFileForm() const { return findings_.stopsForTheFileForm(); }

    void lineDone(LineRecord&& record)
    {
        ReportLine line = make(std::move(record));
        if (line.number() >= lastNumber()) {
            held_.push_back(std::move(line));
            return;
        }
        emit(line);
    }

    // After the run: the lines it held back and those it never read.
    void finish(std::int64_t nextUnread)
    {
        for (std::int64_t number = nextUnread; number <= lineCount_; ++number) {
            lineDone(LineRecord{number, std::nullopt, std::nullopt, {}});
        }
        for (ReportLine& line : held_) {
            findings_.check(line);
            if (line.number() == lastNumber()) {
                findings_.checkEnd(line);
            }
            count(line.findings);
            writer_.line(line);
        }
        held_.clear();
        totals_.cdFindings = findings_.cdFindings();
        count(totals_.cdFindings);
    }

private:
    // An empty script's last line is line 1, which the run reads past its end.
    std::int64_t lastNumber() const { return lineCount_ < 1 ? 1 : lineCount_; }

    ReportLine make(LineRecord&& record)
    {
        ReportLine line;
        line.pastEnd = record.number > lineCount_;
        if (!line.pastEnd && !reader_.atEnd()) {
            line.text = reader_.readLine();
        }
        line.record = std::move(record);
        return line;
    }

    void emit(ReportLine& line)
    {
        findings_.check(line);
        count(line.findings);
        writer_.line(line);
    }

    void count(const std::vector<Finding>& findings)
    {
        for (const Finding& finding : findings) {
            ++(finding.severity == Severity::Error ? totals_.errors : totals_.warnings);
        }
    }

    ScriptReader reader_;
    FindingsBuilder findings_;
    std::int64_t lineCount_;
    ReportWriter& writer_;
    ReportTotals& totals_;
    std::deque<ReportLine> held_;
};

// The findings of the script as its corrected copy reads, each with a note of why it stands
// apart, for the writer's view of that copy; the copy's lines and summary are not the script's.
class FixedCopyFindings : public ReportWriter {
public:
    explicit FixedCopyFindings(ReportWriter& writer) : writer_(writer) {}

    void begin(const ReportHeader&) override {}
    void line(const ReportLine& line) override
    {
        if (line.findings.empty()) {
            return;
        }
        ReportLine shown = line;
        for (Finding& finding : shown.findings) {
            finding.notes.push_back(
                {"found in the copy that --fixed FILE writes: it stands once the error at line 1 is "
                 "fixed",
                 std::nullopt});
        }
        writer_.fixedCopyLine(shown);
    }
    void fixedCopyLine(const ReportLine&) override {}
    void end(const ReportTotals&) override {}

private:
    ReportWriter& writer_;
};

std::shared_ptr<const std::string> ReadWhole(ByteSource& source)
{
    auto bytes = std::make_shared<std::string>();
    char buffer[64 * 1024];
    while (const std::size_t count = source.read(buffer, sizeof buffer)) {
        bytes->append(buffer, count);
    }
    return bytes;
}

// Carries out the run once and reports its lines to `writer`: over the script, or with
// `instead` over the bytes that stand in for it. A script that cannot be read ends the report.
struct Pass {
    bool stopsForTheFileForm = false;
};

Pass RunPass(const DryRunPaths& paths, const GivenFolders& given, ReportWriter& writer, ReportTotals& totals,
             const std::shared_ptr<const std::string>& instead)
{
    ReportHeader header;
    header.cdPath = paths.cdPath();
    header.cdGiven = given.cd;
    header.cdLabel = paths.cdFiles().label();
    header.scriptGiven = given.script;
    header.installPath = paths.installPath();
    header.installGiven = given.install;

    std::optional<LineStream> stream;
    std::int64_t nextUnread = 1;
    DryRunRecord record([&](LineRecord&& line) {
        nextUnread = line.number + 1;
        stream->lineDone(std::move(line));
    });
    DryRunOs os(paths, record);
    DryRunWindow window(record);
    DryRunEvents events(paths, record);
    // The run opens its script at the source folder it is given, as this does.
    header.scriptPath = os.currentDirectory() + "\\data.txt";
    if (instead) {
        os.readInstead(header.scriptPath, instead);
    }
    ScriptFacts facts;
    try {
        facts = ScanScript(*os.openQuietly(header.scriptPath));
        header.lineCount = CountLines(os.openQuietly(header.scriptPath));
    } catch (const InOutError& error) {
        totals.failure = error.what();
        header.failure = totals.failure;
        writer.begin(header);
        writer.end(totals);
        return {};
    }
    writer.begin(header);

    // What concerns the CD folder as a whole is the same for the copy: the script's run names it.
    const CdNames names = instead ? CdNames{} : ScanCdNames(paths, given.cd);
    stream.emplace(os, header.scriptPath, paths, facts, names, header.lineCount, writer, totals);
    try {
        RunInstallation(os, window, paths.installPath(), &events);
    } catch (const InOutError& error) {
        totals.failure = error.what();
    }
    record.finish();
    stream->finish(nextUnread);

    totals.steps = record.steps;
    totals.progressMaximum = record.progressMaximum;
    totals.leastRunTimeMs = record.elapsedMilliseconds;
    totals.windowPolls = record.windowPolls;
    totals.ranSections = record.ranSections;
    totals.completionLine = record.completionLine;
    totals.installerRecord = record.installerRecord;
    return {stream->stopsForTheFileForm()};
}

}  // namespace

int CheckCd(const DryRunPaths& paths, const GivenFolders& given, ReportWriter& writer)
{
    ReportTotals totals;
    const Pass pass = RunPass(paths, given, writer, totals, nullptr);
    if (totals.failure) {
        return totals.exitStatus();
    }
    // An error that stops the installer at line 1 hides every other mistake: the rest is checked
    // as the corrected copy reads, which mends that error.
    if (pass.stopsForTheFileForm) {
        DryRunRecord quiet([](LineRecord&&) {});
        DryRunOs os(paths, quiet);
        FixedScript fixed = FixScript(*ReadWhole(*os.openQuietly(os.currentDirectory() + "\\data.txt")));
        if (!fixed.refusal) {
            FixedCopyFindings copyFindings(writer);
            ReportTotals copyTotals;
            RunPass(paths, given, copyFindings, copyTotals,
                    std::make_shared<const std::string>(std::move(fixed.bytes)));
            totals.errors += copyTotals.errors;
            totals.warnings += copyTotals.warnings;
        }
    }
    writer.end(totals);
    return totals.exitStatus();
}

}  // namespace talvo::check
