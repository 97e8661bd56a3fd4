#pragma once

#include <optional>
#include <string>
#include <vector>

namespace talvo::bench {

struct ChildRun {
    double seconds = 0;
    long maxRssKilobytes = 0;
    // The exit status; empty when the child ran out of its time limit (it is then killed) or
    // ended by a signal.
    std::optional<int> exitStatus;
    bool timedOut = false;
};

// Runs a program to its end (or to the time limit, when one is given) with its standard output in
// a file: programs under Wine leave helper processes behind that would hold a pipe open. The time
// is wall-clock from start to end; peak memory comes from wait4.
ChildRun RunChild(const std::vector<std::string>& args, const std::string& outputPath,
                  std::optional<double> timeLimitSeconds = std::nullopt);

}  // namespace talvo::bench
