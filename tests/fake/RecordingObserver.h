#pragma once

#include <string>
#include <vector>

#include "install/InstallationRun.h"

namespace talvo::testing {

// Keeps what a run reports to its observer besides its place in the script.
class RecordingObserver : public RunObserver {
public:
    void lineRead(std::int64_t, ScriptSection) override {}
    void sectionBegins(ScriptSection) override {}
    void entryRefused(const RefusedEntryEvent& refused) override
    {
        refusedEntries.push_back(refused.shownEntry);
        loggedProblems.push_back(refused.logLine);
    }
    void stepFailed(const StepFailure& failure) override
    {
        failedPaths.push_back(failure.path);
        loggedProblems.push_back(failure.logLine);
    }
    void programLaunched(const LaunchEvent& launch) override { launched.push_back(launch.program); }
    void runStopped(const std::string& boxText, const std::string& boxCaption) override
    {
        stops.push_back(boxCaption + ": " + boxText);
    }
    void runEnded(const std::string& lastLogLine) override { endings.push_back(lastLogLine); }

    std::vector<std::string> refusedEntries;
    std::vector<std::string> failedPaths;
    std::vector<std::string> loggedProblems;  // the log lines of refusals and failures, in order
    std::vector<std::string> launched;
    std::vector<std::string> stops;
    std::vector<std::string> endings;
};

}  // namespace talvo::testing
