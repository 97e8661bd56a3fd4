#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace talvo::testing {

// Everything the fakes were asked to do, in order, one readable line per event, so that a test
// compares a whole run at once.
struct Trace {
    std::vector<std::string> events;
    void add(std::string event) { events.push_back(std::move(event)); }

    // True when the fakes were asked to change a file or folder, or to start a program. Removing
    // what an interrupted copy left is none: it is this program's own garbage.
    bool changedOrStartedAnything() const
    {
        return std::any_of(events.begin(), events.end(), [](const std::string& event) {
            for (const char* change :
                 {"copy ", "delete ", "launch ", "mkdir ", "rmdir ", "writable ", "protect ", "rename "}) {
                if (event.rfind(change, 0) == 0) {
                    return true;
                }
            }
            return false;
        });
    }
};

}  // namespace talvo::testing
