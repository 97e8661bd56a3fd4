// Every finding of every fixture CD fits a terminal of 100 columns, the entry's own text aside,
// and so does the summary: what is wrong stands on the finding's line, the rest in its notes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Utf8.h"
#include "tools/talvocheck/Check.h"
#include "tools/talvocheck/Report.h"
#include "tools/talvocheck/ShownText.h"

namespace talvo::check {
namespace {

constexpr std::size_t kColumns = 100;

// Passes the report on and keeps, for each line of its text, the script line it belongs to.
class Recorder : public ReportWriter {
public:
    Recorder() : report_(FindingsReport([this](const std::string& text) { take(text); }, TextStyle{})) {}

    void begin(const ReportHeader& header) override { report_->begin(header); }
    void line(const ReportLine& line) override
    {
        entry_ = line.text;
        report_->line(line);
        entry_.clear();
    }
    void fixedCopyLine(const ReportLine& line) override
    {
        entry_ = line.text;
        report_->fixedCopyLine(line);
        entry_.clear();
    }
    void end(const ReportTotals& totals) override { report_->end(totals); }

    struct Shown {
        std::string text;
        std::string entry;
    };
    std::vector<Shown> lines;

private:
    void take(const std::string& text)
    {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back({line, entry_});
        }
    }

    std::unique_ptr<ReportWriter> report_;
    std::string entry_;
};

// The setting of an "expect" file: "cd NAME" and "install NAME" name folders of the case.
std::optional<std::string> Setting(const std::filesystem::path& expect, const std::string& name)
{
    std::ifstream in(expect);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(name + " ", 0) == 0) {
            return line.substr(name.size() + 1);
        }
    }
    return std::nullopt;
}

std::size_t Columns(const std::string& text)
{
    return CharacterCount(text);
}

TEST(FindingLines, FitOneHundredColumnsWithoutTheirEntry)
{
    std::size_t checked = 0;
    for (const auto& fixture : std::filesystem::directory_iterator(TALVO_CHECK_FIXTURES)) {
        const std::filesystem::path expect = fixture.path() / "expect";
        if (!std::filesystem::exists(expect)) {
            continue;
        }
        const std::string cd = (fixture.path() / Setting(expect, "cd").value_or("cd")).string();
        const std::optional<std::string> install = Setting(expect, "install");
        const DryRunPaths paths(PathRoot{"X:\\CD", cd},
                                install ? PathRoot{"C:\\Talvo", (fixture.path() / *install).string()}
                                        : PathRoot{"C:\\Talvo", std::nullopt});
        Recorder recorder;
        CheckCd(paths,
                GivenFolders{"cd", "cd/data.txt", install ? std::optional<std::string>("install") : std::nullopt},
                recorder);
        for (const Recorder::Shown& line : recorder.lines) {
            if (line.text.find(": note: ") != std::string::npos) {
                continue;
            }
            std::size_t columns = Columns(line.text);
            // The entry as the finding shows it, without its quotes, nor a byte-order mark as read.
            const std::string bom = Cp1252ToUtf8(kUtf8Bom);
            const std::string entry =
                check::Shown(line.entry.rfind(bom, 0) == 0 ? line.entry.substr(bom.size()) : line.entry);
            if (!line.entry.empty() && line.text.find(entry) != std::string::npos) {
                columns -= Columns(entry) - 2;
            }
            EXPECT_LE(columns, kColumns) << fixture.path().filename().string() << ": " << line.text;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100u);
}

}  // namespace
}  // namespace talvo::check
