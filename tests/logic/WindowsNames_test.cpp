/*
 * Runs the shared table of Windows name rules against FakeOsServices, one test for each row.
 * FakeRunner turns a row's entries into fake files and folders and then hands out the services for
 * the operation.
 */
#include "tests/fake/FakeOsServices.h"
#include "tests/names/NameCaseTest.h"

namespace talvo::testing {
namespace {

class FakeRunner : public NameRunner {
public:
    std::string folder() override { return "D:\\Namen"; }
    void make(const GivenEntry& entry, const std::string& path) override
    {
        if (entry.folder) {
            os_.addDirectory(path);
            return;
        }
        FileOptions options;
        options.readOnly = entry.readOnly;
        options.hidden = entry.hidden;
        os_.addFile(path, entry.content, options);
    }
    OsServices& start() override
    {
        // Rows that set up nothing still need the folder to work in.
        os_.addDirectory(folder());
        return os_;
    }
    bool isReadOnly(const std::string& path) override { return os_.isReadOnly(path); }

private:
    Trace trace_;
    FakeOsServices os_{trace_};
};

using FakeNames = NameCaseTest<FakeRunner>;

TEST_P(FakeNames, BehavesAsWindows)
{
    check();
}

INSTANTIATE_TEST_SUITE_P(Table, FakeNames, ::testing::ValuesIn(WindowsNameCases()), NameCaseName);

}  // namespace
}  // namespace talvo::testing
