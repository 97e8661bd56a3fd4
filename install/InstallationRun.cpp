#include "install/InstallationRun.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "install/DirectoryPreparation.h"
#include "install/FailureReasons.h"
#include "install/FilesInUse.h"
#include "install/ScriptEntries.h"
#include "install/ScriptReader.h"
#include "location/InstallFolder.h"
#include "platform/LogText.h"
#include "platform/PlatformErrors.h"
#include "platform/WindowsPath.h"

namespace talvo {

namespace {

const char* const kRule = "--------------------------------";

const char* const kFolderAbort = "Talvo-Verzeichnis konnte nicht ermittelt werden. Installation abgebrochen!";
const char* const kUpdaterAbort = "TalvoUpdate.exe konnte nicht gestartet werden. Installation abgebrochen!";

const std::initializer_list<const char*> kUpdaterTitles = {"Setup - Talvo - Der Zugsimulator", "Update",
                                                           "Update Completed", "Update Progress"};
const std::initializer_list<const char*> kManagerTitles = {"Talvo Add-On-Installation", "Talvo-Verwaltung",
                                                           "Talvoverwaltung"};

// Between two entries the window answers messages sent to it at least this often, so that the
// system never takes it for hung (after 5 s) in a section of many quick entries. It promises an
// answer every 100 ms; half of that is left for showing the new lines of the log.
constexpr std::uint64_t kAnswerInterval = 50;

const char* StepName(FailedStep step)
{
    switch (step) {
    case FailedStep::Copy: return "Kopieren";
    case FailedStep::Delete: return "Löschen";
    case FailedStep::Start: return "Start";
    }
    return "";
}

// For a run that nobody follows.
class UnobservedRun : public RunObserver {
public:
    void lineRead(std::int64_t, ScriptSection) override {}
    void sectionBegins(ScriptSection) override {}
    void entryRefused(const RefusedEntryEvent&) override {}
    void stepFailed(const StepFailure&) override {}
    void programLaunched(const LaunchEvent&) override {}
    void runStopped(const std::string&, const std::string&) override {}
    void runEnded(const std::string&) override {}
};

std::string CompletionLine(int failures)
{
    if (failures == 0) {
        return "Installation abgeschlossen";
    }
    return "Installation mit " + std::to_string(failures) + (failures == 1 ? " Fehler" : " Fehlern") + " abgeschlossen";
}

// The entries of the three sections that act on the installation folder.
enum class Step { Program, UpdatePackage, File, AddOn, Delete };

// Everything one run needs; lives for one call only, so a second run started from a pump
// inside the first has its own.
class Run {
public:
    Run(OsServices& os, WindowOperations& window, const std::string& installPath, RunObserver& observer)
            : os_(os), window_(window), installPath_(installPath), observer_(observer)
    {}

    // True when the run reached its end, completed or aborted, with both buttons enabled again.
    bool execute();

private:
    std::string source(const std::string& entry) { return os_.currentDirectory() + "\\" + entry; }
    std::string target(const std::string& entry) { return installPath_ + "\\" + entry; }

    void log(const char* text) { window_.logLine(text); }
    void log(const std::string& text) { window_.logLine(text); }
    // A refused entry is a part of the CD that was not installed: it counts as a failure.
    void logRefused(const std::string& entry);
    void logFailure(FailedStep step, int code, const std::string& path, const std::string& target = {});
    // The box names the cause: the folder, or the updater that could not be started.
    void reportAbort(const char* boxText);
    // A pump, after which the window has answered all that was sent to it.
    void pump();
    // Lets the window answer between two entries once kAnswerInterval has passed since it last did.
    void keepAnswering();
    void stop(const char* boxText);
    void end(const std::string& lastLogLine);
    // Returns false when the user has chosen to end the run instead.
    bool waitUntilFilesAreFree(const std::string& scriptPath);
    // Aborts the run, and returns false, when the folder is not (or no longer) an installation
    // folder.
    bool installFolderStillValid();
    void waitForWindows(std::initializer_list<const char*> titles, unsigned interval);
    std::string readLine(ScriptReader& script, ScriptSection section);
    std::string nextLine(ScriptReader& script, ScriptSection section);
    void sectionBegins(ScriptSection section);

    // Steps 4 to 11; an abort ends them early.
    void carryOutSections(ScriptReader& script, const std::string& scriptPath);
    // Each of these two returns false when it has aborted the run.
    bool runUpdateEntry(const std::string& line);
    bool carryOut(Step step, const std::string& line);
    void startProgram(const std::string& line);
    void installUpdatePackage(const std::string& line);
    void copyFile(const std::string& line);
    void installAddOn(const std::string& line);
    void deleteFile(const std::string& line);

    bool copyIntoInstallFolder(const std::string& from, const std::string& to);
    // A path longer than Windows allows is refused here, as the system would, and never handed to
    // it: the failure is logged, with the system's number for it.
    bool fitsWindows(FailedStep step, const std::string& path, const std::string& target = {});
    // Starts a program with the installation folder as its working folder; a failure is logged.
    // `parameterPath` is a path that the parameter text hands over, checked like the program's.
    void launch(const std::string& program, const std::optional<std::string>& parameters,
                const std::string& parameterPath);
    LaunchEvent launchReported(const std::string& program, const std::optional<std::string>& parameters);

    OsServices& os_;
    WindowOperations& window_;
    const std::string& installPath_;
    RunObserver& observer_;
    std::int64_t linesRead_ = 0;
    std::int32_t launchStatus_ = 0;
    bool updaterFailed_ = false;  // the last updater start
    int failures_ = 0;
    std::uint64_t lastAnswer_ = 0;
};

void Run::logRefused(const std::string& entry)
{
    const std::string shown = ShownInLog(entry);
    const std::string line = "Eintrag übersprungen (unzulässiger Pfad): " + shown;
    ++failures_;
    log(line);
    observer_.entryRefused({shown, line, FaultOf(entry)});
}

// A copy's line names the file of the installation that stayed old as well, since that is the one
// the player has to look at.
void Run::logFailure(FailedStep step, int code, const std::string& path, const std::string& target)
{
    ++failures_;
    const std::string reason = step == FailedStep::Start ? LaunchFailureReason(code) : FailureReason(code);
    // Each path is cut on its own, so that a long source leaves the target in view.
    const std::string line = std::string(StepName(step)) + " fehlgeschlagen (" + reason + "): " + ShownInLog(path) +
                             (target.empty() ? "" : " -> " + ShownInLog(target));
    log(line);
    observer_.stepFailed({step, code, path, line, target});
}

void Run::pump()
{
    window_.pump();
    lastAnswer_ = os_.tickCount();
}

void Run::keepAnswering()
{
    if (os_.tickCount() - lastAnswer_ >= kAnswerInterval) {
        window_.answerSentMessages();
        lastAnswer_ = os_.tickCount();
    }
}

bool Run::installFolderStillValid()
{
    if (IsValidInstallFolder(os_, installPath_)) {
        return true;
    }
    reportAbort(kFolderAbort);
    return false;
}

// Files from a CD arrive read-only; their copies must stay replaceable by the next CD, as the
// shell's own copies from a CD are.
bool Run::copyIntoInstallFolder(const std::string& from, const std::string& to)
{
    if (!fitsWindows(FailedStep::Copy, from, to)) {
        return false;
    }
    FileResult result = os_.copyFile(from, to);
    if (result.ok()) {
        result = os_.makeWritable(to);
    }
    if (!result.ok()) {
        logFailure(FailedStep::Copy, result.error, from, to);
    }
    return result.ok();
}

bool Run::fitsWindows(FailedStep step, const std::string& path, const std::string& target)
{
    if (TooLongForWindows(path) || TooLongForWindows(target)) {
        logFailure(step, kNameTooLong, path, target);
        return false;
    }
    return true;
}

LaunchEvent Run::launchReported(const std::string& program, const std::optional<std::string>& parameters)
{
    LaunchEvent launched{program, parameters, installPath_, os_.launch(program, parameters, installPath_)};
    observer_.programLaunched(launched);
    return launched;
}

void Run::launch(const std::string& program, const std::optional<std::string>& parameters,
                 const std::string& parameterPath)
{
    // Nothing too long reaches the shell, which does not refuse such a path but crashes on it.
    for (const std::string* path : {&program, &parameterPath}) {
        if (TooLongForWindows(*path)) {
            logFailure(FailedStep::Start, kNameTooLong, *path);
            return;
        }
    }
    const LaunchEvent launched = launchReported(program, parameters);
    if (!launched.started()) {
        logFailure(FailedStep::Start, launched.result, program);
    }
}

void Run::end(const std::string& lastLogLine)
{
    log(kRule);
    log("");
    log(lastLogLine);
    observer_.runEnded(lastLogLine);
}

void Run::stop(const char* boxText)
{
    observer_.runStopped(boxText, "Talvo");
    window_.showErrorBox(boxText, "Talvo");
}

void Run::reportAbort(const char* boxText)
{
    end("Installation abgebrochen");
    stop(boxText);
}

void Run::waitForWindows(std::initializer_list<const char*> titles, unsigned interval)
{
    const auto anyOpen = [&] {
        return std::any_of(titles.begin(), titles.end(), [&](const char* title) { return os_.windowExists(title); });
    };
    while (anyOpen()) {
        os_.sleep(interval);
    }
}

std::string Run::readLine(ScriptReader& script, ScriptSection section)
{
    std::string line = script.readLine();
    ++linesRead_;
    observer_.lineRead(linesRead_, section);
    return line;
}

std::string Run::nextLine(ScriptReader& script, ScriptSection section)
{
    std::string line = readLine(script, section);
    window_.stepProgress();
    return line;
}

void Run::sectionBegins(ScriptSection section)
{
    observer_.sectionBegins(section);
}

void Run::startProgram(const std::string& line)
{
    launch(source(line), std::nullopt, {});
    pump();
    os_.sleep(15000);
    pump();
}

void Run::installUpdatePackage(const std::string& line)
{
    const std::string name = FileNamePart(line);
    // Without its package the updater would install an old file or none.
    if (copyIntoInstallFolder(source(line), target(name))) {
        const std::string updater = target("TalvoUpdate.exe");
        if (TooLongForWindows(updater)) {
            log("");
            logFailure(FailedStep::Start, kNameTooLong, updater);
            updaterFailed_ = true;
        } else {
            const LaunchEvent launched = launchReported(updater, target(name));
            launchStatus_ = launched.result;
            updaterFailed_ = !launched.started();
            log("");
            if (launched.started()) {
                log("Starte " + ShownInLog(name));
            } else {
                logFailure(FailedStep::Start, launched.result, updater);
            }
        }
        log("");
    }
    pump();
    os_.sleep(6000);
    pump();
}

void Run::copyFile(const std::string& line)
{
    const std::string targetPath = target(line);
    // No folder is made for a copy that cannot be made.
    if (!fitsWindows(FailedStep::Copy, source(line), targetPath)) {
        return;
    }
    // A folder that cannot be created makes the copy into it fail, which is reported; the folders
    // made for a copy that failed would only be left behind empty.
    const std::vector<std::string> created = PrepareDirectories(os_, FolderPart(targetPath));
    if (!copyIntoInstallFolder(source(line), targetPath)) {
        RemoveCreatedDirectories(os_, created);
    }
}

// A pump before any step can have changed the folder, or another program removed it: nothing is
// done in a folder that is not (or no longer) an installation folder, so the run is aborted
// instead. An entry of any section that Windows would read as another name, or that leaves its
// folder (the CD for programs and packages, the installation folder for the rest), is refused.
bool Run::carryOut(Step step, const std::string& line)
{
    if (!installFolderStillValid()) {
        return false;
    }
    if (IsUnsafeEntry(line)) {
        logRefused(line);
        return true;
    }
    switch (step) {
    case Step::Program: startProgram(line); break;
    case Step::UpdatePackage: installUpdatePackage(line); break;
    case Step::File: copyFile(line); break;
    case Step::AddOn: installAddOn(line); break;
    case Step::Delete: deleteFile(line); break;
    }
    return true;
}

bool Run::runUpdateEntry(const std::string& line)
{
    Step step = Step::File;
    switch (ClassifyUpdateEntry(line)) {
    case UpdateEntryKind::None: return true;
    case UpdateEntryKind::Program: step = Step::Program; break;
    case UpdateEntryKind::UpdatePackage: step = Step::UpdatePackage; break;
    case UpdateEntryKind::File: step = Step::File; break;
    }
    if (!carryOut(step, line)) {
        return false;
    }
    os_.sleep(4000);
    pump();
    waitForWindows(kUpdaterTitles, 1000);
    pump();
    return true;
}

// The empty line stays a package entry: the manager is given the source folder and " /s".
void Run::installAddOn(const std::string& line)
{
    const std::string package = source(line);
    log("Installiere: " + ShownInLog(package));
    launch(target("TalvoVerwaltung.exe"), package + " /s", package);
    pump();
    os_.sleep(4000);
    waitForWindows(kManagerTitles, 500);
    pump();
}

void Run::deleteFile(const std::string& line)
{
    const std::string path = target(line);
    if (!fitsWindows(FailedStep::Delete, path)) {
        return;
    }
    const FileResult result = os_.deleteFile(path);
    // A file that is already gone is what the entry asks for.
    if (!result.ok() && result.error != kErrorFileNotFound && result.error != kErrorPathNotFound) {
        logFailure(FailedStep::Delete, result.error, path);
    }
}

// A file that another program holds (most often Talvo itself, still running) could be neither
// replaced nor deleted, and the installation would be left half old, half new: nothing is changed
// until the user has closed that program, or has ended the run.
bool Run::waitUntilFilesAreFree(const std::string& scriptPath)
{
    for (;;) {
        const std::vector<std::string> files =
            FindFilesInUse(os_, scriptPath, installPath_, [this] { keepAnswering(); });
        if (files.empty()) {
            return true;
        }
        const std::string text = FilesInUseMessage(files, os_.programsUsing(files));
        if (window_.showRetryBox(text, "Talvo") == BoxAnswer::Cancel) {
            return false;
        }
    }
}

void Run::carryOutSections(ScriptReader& script, const std::string& scriptPath)
{
    if (!installFolderStillValid()) {
        return;
    }
    if (!waitUntilFilesAreFree(scriptPath)) {
        end("Installation abgebrochen");
        return;
    }
    std::string line = nextLine(script, ScriptSection::Updates);
    log("");
    log("Starte Programm-Update, bitte warten");
    log("");
    os_.sleep(4000);
    log("Schließen Sie die nach dem Vorgang erscheinende Updatemeldung");
    log("");
    launchStatus_ = 0;

    while (line != kAddOnsMarker) {
        if (!runUpdateEntry(line)) {
            return;
        }
        // A script that ends here has empty add-on and delete sections.
        if (script.atEnd()) {
            break;
        }
        line = nextLine(script, ScriptSection::Updates);
        pump();
    }
    if (line == kAddOnsMarker) {
        sectionBegins(ScriptSection::AddOns);
    }

    log("");
    log("Starte Add-On-Pakete, bitte warten");
    log("");
    waitForWindows(kUpdaterTitles, 500);
    // The shell reports a failed start as a number up to 32, never as a negative one.
    if (launchStatus_ < 0 || updaterFailed_) {
        reportAbort(kUpdaterAbort);
        return;
    }

    while (line != kDeleteMarker && !script.atEnd()) {
        pump();
        line = readLine(script, ScriptSection::AddOns);
        if (line == kDeleteMarker) {
            sectionBegins(ScriptSection::Delete);
            break;
        }
        window_.stepProgress();
        if (!carryOut(Step::AddOn, line)) {
            return;
        }
    }

    if (line == kDeleteMarker) {
        while (!script.atEnd()) {
            keepAnswering();
            if (!carryOut(Step::Delete, readLine(script, ScriptSection::Delete))) {
                return;
            }
        }
    }

    script.close();
    window_.setProgressPosition(0);
    end(CompletionLine(failures_));
}

bool Run::execute()
{
    lastAnswer_ = os_.tickCount();
    window_.enableStart(false);
    window_.enableClose(false);
    window_.clearLog();

    const std::string scriptPath = os_.currentDirectory() + "\\data.txt";
    const std::int64_t lineCount = CountScriptLines(os_, scriptPath);
    ScriptReader script(os_.openTextFile(scriptPath));
    window_.setProgressMax(static_cast<int>(std::clamp<std::int64_t>(lineCount, 2, INT_MAX)));
    window_.setProgressPosition(0);

    if (nextLine(script, ScriptSection::Header) != kUpdatesMarker) {
        stop("Datei fehlerhaft. Installation abgebrochen!");
        window_.clearLog();
        return false;
    }
    sectionBegins(ScriptSection::Updates);

    carryOutSections(script, scriptPath);

    script.close();
    window_.enableStart(true);
    window_.enableClose(true);
    window_.setProgressPosition(0);
    return true;
}

}  // namespace

bool RunInstallation(OsServices& os, WindowOperations& window, const std::string& InstallPath, RunObserver* observer)
{
    UnobservedRun unobserved;
    return Run(os, window, InstallPath, observer != nullptr ? *observer : unobserved).execute();
}

}  // namespace talvo
