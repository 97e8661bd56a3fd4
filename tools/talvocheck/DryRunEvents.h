#pragma once

#include "install/InstallationRun.h"
#include "tools/talvocheck/DryRunPaths.h"
#include "tools/talvocheck/DryRunRecord.h"

namespace talvo::check {

// Follows the run from line to line, so that every action lands on the line that caused it, and
// records what the run reports: refused entries, failures, program starts, its end.
class DryRunEvents : public RunObserver {
public:
    DryRunEvents(const DryRunPaths& paths, DryRunRecord& record) : paths_(paths), record_(record) {}

    void lineRead(std::int64_t number, ScriptSection section) override { record_.lineRead(number, section); }
    void sectionBegins(ScriptSection section) override { record_.sectionBegins(section); }
    void entryRefused(const RefusedEntryEvent& refused) override;
    void stepFailed(const StepFailure& failure) override;
    void programLaunched(const LaunchEvent& launch) override;
    void runStopped(const std::string& boxText, const std::string& boxCaption) override;
    void runEnded(const std::string& lastLogLine) override { record_.completionLine = lastLogLine; }

private:
    const DryRunPaths& paths_;
    DryRunRecord& record_;
};

}  // namespace talvo::check
