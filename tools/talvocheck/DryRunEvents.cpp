#include "tools/talvocheck/DryRunEvents.h"

namespace talvo::check {

void DryRunEvents::entryRefused(const RefusedEntryEvent& refused)
{
    record_.add(RefusedEntry{refused.shownEntry});
    record_.add(LoggedFailure{refused.logLine});
}

void DryRunEvents::stepFailed(const StepFailure& failure)
{
    record_.add(LoggedFailure{failure.logLine, failure.error});
}

void DryRunEvents::programLaunched(const LaunchEvent& launch)
{
    const bool inInstallFolder = paths_.locate(launch.program).place == Located::Place::Install;
    record_.add(
        StartProgram{launch.program, launch.parameters, launch.workingFolder, inInstallFolder, launch.started()});
}

void DryRunEvents::runStopped(const std::string& boxText, const std::string& boxCaption)
{
    record_.add(ErrorBox{boxText, boxCaption});
}

}  // namespace talvo::check
