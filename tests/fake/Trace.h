#pragma once

#include <string>
#include <vector>

namespace talvo::testing {

// Everything the fakes were asked to do, in order, one readable line per event, so that a test
// compares a whole run at once.
struct Trace {
    std::vector<std::string> events;
    void add(std::string event) { events.push_back(std::move(event)); }
};

}  // namespace talvo::testing
