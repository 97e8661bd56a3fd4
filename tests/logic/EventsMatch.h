#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace talvo::testing {

// Compares two traces as a whole and, on a mismatch, shows both in full from a few events
// before the first difference, one event per line.
inline ::testing::AssertionResult SameEvents(const std::vector<std::string>& actual,
                                             const std::vector<std::string>& expected)
{
    std::size_t first = 0;
    while (first < actual.size() && first < expected.size() && actual[first] == expected[first]) {
        ++first;
    }
    if (first == actual.size() && first == expected.size()) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream out;
    out << "traces differ at event " << first << " (actual " << actual.size() << " events, expected " << expected.size()
        << ")\n";
    const std::size_t from = first < 5 ? 0 : first - 5;
    const auto show = [&](const char* title, const std::vector<std::string>& events) {
        out << title << ":\n";
        for (std::size_t i = from; i < events.size() && i < first + 12; ++i) {
            out << (i == first ? " >> " : "    ") << i << ": " << events[i] << '\n';
        }
    };
    show("actual", actual);
    show("expected", expected);
    return ::testing::AssertionFailure() << out.str();
}

}  // namespace talvo::testing
