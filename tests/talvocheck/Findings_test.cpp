#include "tools/talvocheck/Findings.h"

#include <gtest/gtest.h>

namespace talvo::check {
namespace {

// A copy that fails for a reason of the disk, not of the CD, gives the reason in the installer's
// own words, as its log line does.
TEST(Findings, CopyFailsGivesTheInstallersReason)
{
    const DryRunPaths paths(PathRoot{"X:\\CD", std::string(TALVO_CHECK_FIXTURES) + "/clean/cd"},
                            PathRoot{"C:\\Talvo", std::nullopt});
    const ScriptFacts facts;
    const CdNames names;
    FindingsBuilder findings(paths, facts, names, 2);
    ReportLine line;
    line.text = "Strecken\\Nord\\nord.str";
    line.record.number = 2;
    line.record.section = ScriptSection::Updates;
    line.record.actions = {
        CopyFile{"X:\\CD\\Strecken\\Nord\\nord.str", "C:\\Talvo\\Strecken\\Nord\\nord.str", true},
        LoggedFailure{"Kopieren fehlgeschlagen (Datenträger voll): X:\\CD\\Strecken\\Nord\\nord.str -> "
                      "C:\\Talvo\\Strecken\\Nord\\nord.str",
                      112}};
    findings.check(line);
    ASSERT_EQ(line.findings.size(), 1u);
    EXPECT_STREQ(line.findings[0].code, "copy-fails");
    EXPECT_EQ(line.findings[0].text,
              "the copy of \"Strecken\\Nord\\nord.str\" fails: Windows answers \"Datenträger voll\"");
}

// A copy that fits under the stand-in C:\Talvo but not under the longer folder where Talvo is
// installed most often is a warning; one too long already here is the copy's own failure.
TEST(Findings, PathNearTheLimitUnderProgramFiles)
{
    const DryRunPaths paths(PathRoot{"X:\\CD", std::string(TALVO_CHECK_FIXTURES) + "/clean/cd"},
                            PathRoot{"C:\\Talvo", std::nullopt});
    const ScriptFacts facts;
    const CdNames names;
    // The entry's length below the installation folder; "C:\Talvo\" adds 9, the other folder 29.
    const struct {
        std::size_t length;
        bool warned;
    } cases[] = {{230, false}, {231, true}, {250, true}, {251, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.length);
        FindingsBuilder findings(paths, facts, names, 2);
        ReportLine line;
        line.text = "Strecken\\" + std::string(row.length - 9, 'a');
        line.record.number = 2;
        line.record.section = ScriptSection::Updates;
        line.record.actions = {CopyFile{"X:\\CD\\" + line.text, "C:\\Talvo\\" + line.text, true}};
        findings.check(line);
        const bool warned = !line.findings.empty() && line.findings[0].code == std::string("path-near-limit");
        EXPECT_EQ(warned, row.warned);
    }
}

}  // namespace
}  // namespace talvo::check
