// A finding points where the author's editor shows the place: editors end a line at CR LF, at a
// CR alone and at an LF alone, count a character of a file saved as UTF-8 once and skip its
// byte-order mark; the installer ends lines at CR only. Each row is a script and one finding's
// place, LINE:COLUMN as the editor counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/talvocheck/Check.h"
#include "tools/talvocheck/Report.h"

namespace talvo::check {
namespace {

// Keeps each finding as "code LINE:COLUMN".
class PlaceRecorder : public ReportWriter {
public:
    void begin(const ReportHeader&) override {}
    void line(const ReportLine& line) override
    {
        for (const Finding& finding : line.findings) {
            places.push_back(std::string(finding.code) + " " + std::to_string(finding.place.editorLine) + ":" +
                             std::to_string(finding.place.column));
        }
    }
    void fixedCopyLine(const ReportLine&) override {}
    void end(const ReportTotals&) override {}

    std::vector<std::string> places;
};

std::vector<std::string> FindingPlaces(const std::string& script)
{
    std::string folder = (std::filesystem::temp_directory_path() / "talvocheck-places-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        throw std::runtime_error("no temporary folder");
    }
    std::ofstream(folder + "/data.txt", std::ios::binary) << script;
    const DryRunPaths paths(PathRoot{"X:\\CD", folder}, PathRoot{"C:\\Talvo", std::nullopt});
    PlaceRecorder recorder;
    CheckCd(paths, GivenFolders{"cd", "cd/data.txt", std::nullopt}, recorder);
    std::filesystem::remove_all(folder);
    return recorder.places;
}

struct PlaceCase {
    const char* name;
    std::string script;
    std::string place;  // one of the script's findings: "code LINE:COLUMN"
};

TEST(EditorPlaces, AreWhereTheEditorShowsThem)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::vector<PlaceCase> cases = {
        // The LF after a CR LF is a line of its own: the entry stands on the editor's third line.
        {"an LF after a CR LF", "[Updates]\r\n\nPatch.exe \r\n[Add-Ons]\r\n", "blank-kind 3:10"},
        {"the LF alone itself", "[Updates]\r\n\nPatch.exe \r\n[Add-Ons]\r\n", "mixed-line-ends 2:1"},
        // The mark is no character the editor shows.
        {"line 1 after a byte-order mark", bom + "[Updates]\nfoo\r\n[Add-Ons]\r\n", "mixed-line-ends 1:10"},
        {"characters of UTF-8 before the column",
         "[Updates]\r\nStr\xC3\xA4"
         "cke\\a.exe \r\n[Add-Ons]\r\n",
         "blank-kind 2:14"},
        {"a UTF-8 character's own column",
         "[Updates]\r\nStr\xC3\xA4"
         "cke\\a.exe \r\n[Add-Ons]\r\n",
         "utf-8 2:4"},
        {"a lone CR before a Ctrl-Z", "[Updates]\r\n[Add-Ons]\r\nx\ry\r\x1A\r\n", "ctrl-z-end 5:1"},
        {"an LF after a CR LF before a Ctrl-Z", "[Updates]\r\n[Add-Ons]\r\n\n\x1A", "ctrl-z-end 4:1"},
        {"a Ctrl-Z within a line", "[Updates]\r\n[Add-Ons]\r\nab\x1A", "ctrl-z-end 3:3"},
    };
    for (const PlaceCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> places = FindingPlaces(row.script);
        EXPECT_NE(std::find(places.begin(), places.end(), row.place), places.end()) << ::testing::PrintToString(places);
    }
}

}  // namespace
}  // namespace talvo::check
