/*
 * Turns what the run reports into entries of the shared DryRunRecord. An action or refusal goes in
 * first and the log line it led to follows, so the record reads in the order of cause and effect.
 * Entries for steps the dry-run system has already recorded itself are not repeated here.
 */
#include "tools/talvocheck/DryRunEvents.h"

#include "platform/PlatformErrors.h"
#include "platform/WindowsPath.h"

namespace talvo::check {

void DryRunEvents::entryRefused(const RefusedEntryEvent& refused)
{
    record_.add(RefusedEntry{refused.shownEntry, refused.fault});
    record_.add(LoggedFailure{refused.logLine});
}

void DryRunEvents::stepFailed(const StepFailure& failure)
{
    // The run hands no path longer than Windows allows to the system: it fails the step itself, so
    // the dry-run system never hears of it.
    if (failure.error == kNameTooLong && (TooLongForWindows(failure.path) || TooLongForWindows(failure.target))) {
        switch (failure.step) {
        case FailedStep::Start: record_.add(LaunchTooLong{failure.path}); break;
        case FailedStep::Copy: {
            // A source can be present on the CD although the target's path is what is too long;
            // DryRunOs::copyFile sets the same flag for the copies that reach it.
            const bool onCd = paths_.locate(failure.path).place == Located::Place::Cd &&
                              paths_.kindAt(failure.path) == PathKind::File;
            record_.add(CopyFile{failure.path, failure.target, onCd});
            break;
        }
        case FailedStep::Delete: record_.add(DeleteFile{failure.path}); break;
        case FailedStep::Install: break;
        }
    }
    // An unreadable add-on is no proof of a missing one, so it gets only its log line below.
    if (failure.step == FailedStep::Install && failure.error != kErrorUnreadable) {
        record_.add(AddOnNotOnCd{failure.path});
    }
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
