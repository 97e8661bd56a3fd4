/*
 * Runs each row of PathLimitCases through RunLimitCase with the OS fake behind it. The runner lays
 * out the row's folders, files, programs and current directory, then hands over the fake, and each
 * difference that comes back becomes one failure.
 */
#include <gtest/gtest.h>

#include "tests/fake/FakeOsServices.h"
#include "tests/names/PathLimitRuns.h"

namespace talvo::testing {
namespace {

class FakeLimitRunner : public LimitRunner {
public:
    std::string root() override { return "D:\\Grenzen"; }
    OsServices& start(const LimitLayout& layout) override
    {
        for (const std::string& folder : layout.folders) {
            os_.addDirectory(folder);
        }
        for (const auto& [path, content] : layout.files) {
            os_.addFile(path, content);
        }
        // The fake starts every program that exists.
        for (const std::string& program : layout.programs) {
            os_.addFile(program, "MZ");
        }
        os_.setCurrentDirectory(layout.cd);
        return os_;
    }

private:
    // Declared before os_, which is built with a reference to it: members are initialised in this
    // order and destroyed in reverse.
    Trace trace_;
    FakeOsServices os_{trace_};
};

class FakeLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FakeLimits, RunKeepsWindowsLimits)
{
    FakeLimitRunner runner;
    for (const std::string& difference : RunLimitCase(runner, GetParam())) {
        ADD_FAILURE() << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FakeLimits, ::testing::ValuesIn(PathLimitCases()),
                         [](const ::testing::TestParamInfo<LimitCase>& row) { return row.param.name; });

}  // namespace
}  // namespace talvo::testing
