#include "install/InstallationRun.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>

#include "install/DirectoryPreparation.h"
#include "install/FailureReasons.h"
#include "install/ScriptEntries.h"
#include "install/ScriptReader.h"
#include "location/InstallFolder.h"
#include "platform/PlatformErrors.h"

namespace talvo {

namespace {

const char* const kRule = "--------------------------------";

const char* const kFolderAbort = "Talvo-Verzeichnis konnte nicht ermittelt werden. Installation abgebrochen!";
const char* const kUpdaterAbort = "TalvoUpdate.exe konnte nicht gestartet werden. Installation abgebrochen!";

const std::initializer_list<const char*> kUpdaterTitles = {"Setup - Talvo - Der Zugsimulator", "Update",
                                                           "Update Completed", "Update Progress"};
const std::initializer_list<const char*> kManagerTitles = {"Talvo Add-On-Installation", "Talvo-Verwaltung",
                                                           "Talvoverwaltung"};

// One hostile script line must not fill the log: longer refused entries are shown cut.
constexpr std::size_t kShownEntryLength = 200;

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
    void stop(const char* boxText);
    void end(const std::string& lastLogLine);
    // Aborts the run, and returns false, when the folder is not (or no longer) an installation
    // folder.
    bool installFolderStillValid();
    void waitForWindows(std::initializer_list<const char*> titles, unsigned interval);
    std::string readLine(ScriptReader& script, ScriptSection section);
    std::string nextLine(ScriptReader& script, ScriptSection section);
    void sectionBegins(ScriptSection section);

    // Steps 4 to 11; an abort ends them early.
    void carryOutSections(ScriptReader& script);
    // Each of these two returns false when it has aborted the run.
    bool runUpdateEntry(const std::string& line);
    bool carryOut(Step step, const std::string& line);
    void startProgram(const std::string& line);
    void installUpdatePackage(const std::string& line);
    void copyFile(const std::string& line);
    void installAddOn(const std::string& line);
    void deleteFile(const std::string& line);

    bool copyIntoInstallFolder(const std::string& from, const std::string& to);
    // Starts a program with the installation folder as its working folder; a failure is logged.
    void launch(const std::string& program, const std::optional<std::string>& parameters);
    LaunchEvent launchReported(const std::string& program, const std::optional<std::string>& parameters);

    OsServices& os_;
    WindowOperations& window_;
    const std::string& installPath_;
    RunObserver& observer_;
    std::int64_t linesRead_ = 0;
    std::int32_t launchStatus_ = 0;
    bool updaterFailed_ = false;  // the last updater start
    int failures_ = 0;
};

void Run::logRefused(const std::string& entry)
{
    const std::string shown = entry.size() > kShownEntryLength ? entry.substr(0, kShownEntryLength) + "…" : entry;
    const std::string line = "Eintrag übersprungen (unzulässiger Pfad): " + shown;
    ++failures_;
    log(line);
    observer_.entryRefused({shown, line});
}

// A copy's line names the file of the installation that stayed old as well, since that is the one
// the player has to look at.
void Run::logFailure(FailedStep step, int code, const std::string& path, const std::string& target)
{
    ++failures_;
    const std::string reason = step == FailedStep::Start ? LaunchFailureReason(code) : FailureReason(code);
    const std::string line = std::string(StepName(step)) + " fehlgeschlagen (" + reason + "): " + path +
                             (target.empty() ? "" : " -> " + target);
    log(line);
    observer_.stepFailed({step, code, path, line, target});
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
    FileResult result = os_.copyFile(from, to);
    if (result.ok()) {
        result = os_.makeWritable(to);
    }
    if (!result.ok()) {
        logFailure(FailedStep::Copy, result.error, from, to);
    }
    return result.ok();
}

LaunchEvent Run::launchReported(const std::string& program, const std::optional<std::string>& parameters)
{
    LaunchEvent launched{program, parameters, installPath_, os_.launch(program, parameters, installPath_)};
    observer_.programLaunched(launched);
    return launched;
}

void Run::launch(const std::string& program, const std::optional<std::string>& parameters)
{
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
    launch(source(line), std::nullopt);
    window_.pump();
    os_.sleep(15000);
    window_.pump();
}

void Run::installUpdatePackage(const std::string& line)
{
    const std::string name = FileNamePart(line);
    if (IsUnsafeEntry(name) || HasDeviceComponent(line)) {
        logRefused(line);
        return;
    }
    // Without its package the updater would install an old file or none.
    if (copyIntoInstallFolder(source(line), target(name))) {
        const LaunchEvent updater = launchReported(target("TalvoUpdate.exe"), target(name));
        launchStatus_ = updater.result;
        updaterFailed_ = !updater.started();
        log("");
        if (updater.started()) {
            log("Starte " + name);
        } else {
            logFailure(FailedStep::Start, updater.result, updater.program);
        }
        log("");
    }
    window_.pump();
    os_.sleep(6000);
    window_.pump();
}

void Run::copyFile(const std::string& line)
{
    if (IsUnsafeEntry(line)) {
        logRefused(line);
        return;
    }
    const std::string targetPath = target(line);
    // A folder that cannot be created makes the copy into it fail, which is reported.
    PrepareDirectories(os_, FolderPart(targetPath));
    copyIntoInstallFolder(source(line), targetPath);
}

// A pump before any step can have changed the folder, or another program removed it: nothing is
// done in a folder that is not (or no longer) an installation folder, so the run is aborted
// instead.
bool Run::carryOut(Step step, const std::string& line)
{
    if (!installFolderStillValid()) {
        return false;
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
    window_.pump();
    waitForWindows(kUpdaterTitles, 1000);
    window_.pump();
    return true;
}

void Run::installAddOn(const std::string& line)
{
    const std::string package = source(line);
    log("Installiere: " + package);
    launch(target("TalvoVerwaltung.exe"), package + " /s");
    window_.pump();
    os_.sleep(4000);
    waitForWindows(kManagerTitles, 500);
    window_.pump();
}

void Run::deleteFile(const std::string& line)
{
    if (IsUnsafeEntry(line)) {
        logRefused(line);
        return;
    }
    const std::string path = target(line);
    const FileResult result = os_.deleteFile(path);
    // A file that is already gone is what the entry asks for.
    if (!result.ok() && result.error != kErrorFileNotFound && result.error != kErrorPathNotFound) {
        logFailure(FailedStep::Delete, result.error, path);
    }
}

void Run::carryOutSections(ScriptReader& script)
{
    if (!installFolderStillValid()) {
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
        window_.pump();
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
        window_.pump();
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

    carryOutSections(script);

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
