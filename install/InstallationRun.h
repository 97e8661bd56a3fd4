#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "install/ScriptEntries.h"
#include "platform/OsServices.h"
#include "platform/WindowOperations.h"

namespace talvo {

// A script entry the run leaves out instead of carrying it out.
struct RefusedEntryEvent {
    std::string shownEntry;  // as the log shows it: a long entry cut
    std::string logLine;     // the line the run logs for it
    EntryFault fault;        // why it is left out
};

// Install: an add-on package that was not handed to the add-on manager.
enum class FailedStep { Copy, Delete, Start, Install };

// A step that the system refused; the run logs it, counts it and goes on.
struct StepFailure {
    FailedStep step;
    int error;            // the system's error number
    std::string path;     // the copy's source, the file to delete, the program or package to start or install
    std::string logLine;  // the line the run logs for it
    std::string target;   // the copy's target; empty for the others
};

// The shell reports a program it could not start with a number from 0 to 32.
inline bool LaunchStarted(std::int32_t result)
{
    return result > 32;
}

// A program the run asked the shell to start, and the shell's answer.
struct LaunchEvent {
    std::string program;
    std::optional<std::string> parameters;
    std::string workingFolder;
    std::int32_t result;
    bool started() const { return LaunchStarted(result); }
};

// Lets a caller follow the run through the script and hear what it does without reading its log
// (TalvoCheck builds its report from these). The run behaves the same with or without one.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // A script line has been read (numbered from 1) for the section the run is carrying out.
    virtual void lineRead(std::int64_t number, ScriptSection section) = 0;
    // The line read last has been recognised as the header or marker that begins `section`.
    virtual void sectionBegins(ScriptSection section) = 0;
    virtual void entryRefused(const RefusedEntryEvent& refused) = 0;
    virtual void stepFailed(const StepFailure& failure) = 0;
    virtual void programLaunched(const LaunchEvent& launch) = 0;
    // The run stops before its end and tells the user so in an error box.
    virtual void runStopped(const std::string& boxText, const std::string& boxCaption) = 0;
    // The run has logged its last line: completed (with or without failures) or aborted.
    virtual void runEnded(const std::string& lastLogLine) = 0;
};

// How a run ended, for the window that started it.
struct RunResult {
    // The run reached its end, completed or aborted, with both buttons enabled again; false when a
    // wrong header stopped it with both buttons disabled.
    bool reachedEnd = false;
    // It completed without a failure.
    bool clean = false;
    std::string lastLogLine;  // empty when it did not reach its end
    std::string recordPath;   // empty when the run kept no record, or could not write it
};

// Carries out the script "data.txt" of the working directory against the installation folder,
// and keeps its record there (RunRecord) once the folder has passed its test.
// `InstallPath` is read afresh at every use: a folder choice made during one of the run's pumps
// counts for the steps after it; the record stays in the folder it began in. Failures to open or
// read the script raise InOutError.
RunResult RunInstallation(OsServices& os, WindowOperations& window, const std::string& InstallPath,
                          RunObserver* observer = nullptr);

}  // namespace talvo
