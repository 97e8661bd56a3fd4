#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/names/WindowsNameTable.h"

namespace talvo::testing {

// Runs every row of the name table as its own test against a runner made by `MakeRunner`.
template <typename Runner>
class NameCaseTest : public ::testing::TestWithParam<NameCase> {
protected:
    void check()
    {
        Runner runner;
        const std::vector<std::string> differences = RunNameCase(runner, GetParam());
        if (differences.size() == 1 && differences.front().rfind("skipped: ", 0) == 0) {
            GTEST_SKIP() << differences.front();
        }
        for (const std::string& difference : differences) {
            ADD_FAILURE() << difference;
        }
    }
};

inline void PrintTo(const NameCase& row, std::ostream* out)
{
    *out << row.name;
}

inline std::string NameCaseName(const ::testing::TestParamInfo<NameCase>& info)
{
    return info.param.name;
}

}  // namespace talvo::testing
