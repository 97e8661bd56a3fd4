#include "install/InstallationRun.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>

#include "install/DirectoryPreparation.h"
#include "install/ScriptEntries.h"
#include "install/ScriptReader.h"
#include "location/InstallFolder.h"
#include "platform/PlatformErrors.h"

namespace talvo {

namespace {

const char* const kRule = "--------------------------------";
const char* const kUpdatesMarker = "[Updates]";
const char* const kAddOnsMarker = "[Add-Ons]";
const char* const kDeleteMarker = "[Delete]";

const std::initializer_list<const char*> kUpdaterTitles = {"Setup - Talvo - Der Zugsimulator", "Update",
                                                           "Update Completed", "Update Progress"};
const std::initializer_list<const char*> kManagerTitles = {"Talvo Add-On-Installation", "Talvo-Verwaltung",
                                                           "Talvoverwaltung"};

// One hostile script line must not fill the log: longer refused entries are shown cut.
constexpr std::size_t kShownEntryLength = 200;

// The shell reports a program it could not start with a number from 0 to 32.
bool Started(std::int32_t launchResult)
{
    return launchResult > 32;
}

std::string CompletionLine(int failures)
{
    if (failures == 0) {
        return "Installation abgeschlossen";
    }
    return "Installation mit " + std::to_string(failures) + (failures == 1 ? " Fehler" : " Fehlern") + " abgeschlossen";
}

// Everything one run needs; lives for one call only, so a second run started from a pump
// inside the first has its own.
class Run {
public:
    Run(OsServices& os, WindowOperations& window, const std::string& installPath, RunObserver* observer)
            : os_(os), window_(window), installPath_(installPath), observer_(observer)
    {}

    void execute();

private:
    std::string source(const std::string& entry) { return os_.currentDirectory() + "\\" + entry; }
    std::string target(const std::string& entry) { return installPath_ + "\\" + entry; }

    void log(const char* text) { window_.logLine(text); }
    void log(const std::string& text) { window_.logLine(text); }
    void logRefused(const std::string& entry);
    void logFailure(const char* what, int code, const std::string& path);
    void reportAbort();
    // The folder can have changed in a pump, or gone: nothing is done in a folder that is not (or
    // no longer) an installation folder, so the run is aborted instead.
    bool installFolderStillValid();
    void waitForWindows(std::initializer_list<const char*> titles, unsigned interval);
    std::string readLine(ScriptReader& script, ScriptSection section);
    std::string nextLine(ScriptReader& script, ScriptSection section);
    void sectionBegins(ScriptSection section);

    // Steps 4 to 11; an abort ends them early.
    void carryOutSections(ScriptReader& script);
    // Each of these returns false when it has aborted the run.
    bool runUpdateEntry(const std::string& line);
    bool startProgram(const std::string& line);
    bool installUpdatePackage(const std::string& line);
    bool copyFile(const std::string& line);
    bool installAddOn(const std::string& line);
    bool deleteFile(const std::string& line);

    bool copyIntoInstallFolder(const std::string& from, const std::string& to);
    // Starts a program with the installation folder as its working folder; a failure is logged.
    void launch(const std::string& program, const std::optional<std::string>& parameters);

    OsServices& os_;
    WindowOperations& window_;
    const std::string& installPath_;
    RunObserver* observer_;
    std::int64_t linesRead_ = 0;
    std::int32_t launchStatus_ = 0;
    bool updaterLaunched_ = false;
    int failures_ = 0;
};

void Run::logRefused(const std::string& entry)
{
    const std::string shown = entry.size() > kShownEntryLength ? entry.substr(0, kShownEntryLength) + "…" : entry;
    log("Eintrag übersprungen (unzulässiger Pfad): " + shown);
}

void Run::logFailure(const char* what, int code, const std::string& path)
{
    ++failures_;
    log(std::string(what) + " fehlgeschlagen (" + InOutErrorText(code) + "): " + path);
}

bool Run::installFolderStillValid()
{
    if (IsValidInstallFolder(os_, installPath_)) {
        return true;
    }
    reportAbort();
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
        logFailure("Kopieren", result.error, from);
    }
    return result.ok();
}

void Run::launch(const std::string& program, const std::optional<std::string>& parameters)
{
    const std::int32_t result = os_.launch(program, parameters, installPath_);
    if (!Started(result)) {
        logFailure("Start", result, program);
    }
}

void Run::reportAbort()
{
    log(kRule);
    log("");
    log("Installation abgebrochen");
    window_.showErrorBox("Talvo-Verzeichnis konnte nicht ermittelt werden. Installation abgebrochen!", "Talvo");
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
    if (observer_ != nullptr) {
        observer_->lineRead(linesRead_, section);
    }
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
    if (observer_ != nullptr) {
        observer_->sectionBegins(section);
    }
}

bool Run::startProgram(const std::string& line)
{
    if (!installFolderStillValid()) {
        return false;
    }
    launch(source(line), std::nullopt);
    window_.pump();
    os_.sleep(15000);
    window_.pump();
    return true;
}

bool Run::installUpdatePackage(const std::string& line)
{
    const std::string name = FileNamePart(line);
    if (IsUnsafeEntry(name) || HasDeviceComponent(line)) {
        logRefused(line);
        return true;
    }
    if (!installFolderStillValid()) {
        return false;
    }
    // Without its package the updater would install an old file or none.
    if (copyIntoInstallFolder(source(line), target(name))) {
        const std::string updater = target("TalvoUpdate.exe");
        launchStatus_ = os_.launch(updater, target(name), installPath_);
        updaterLaunched_ = true;
        log("");
        if (Started(launchStatus_)) {
            log("Starte " + name);
        } else {
            logFailure("Start", launchStatus_, updater);
        }
        log("");
    }
    window_.pump();
    os_.sleep(6000);
    window_.pump();
    return true;
}

bool Run::copyFile(const std::string& line)
{
    if (IsUnsafeEntry(line)) {
        logRefused(line);
        return true;
    }
    if (!installFolderStillValid()) {
        return false;
    }
    const std::string targetPath = target(line);
    // A folder that cannot be created makes the copy into it fail, which is reported.
    PrepareDirectories(os_, FolderPart(targetPath));
    copyIntoInstallFolder(source(line), targetPath);
    return true;
}

bool Run::runUpdateEntry(const std::string& line)
{
    bool goOn = true;
    switch (ClassifyUpdateEntry(line)) {
    case UpdateEntryKind::None: return true;
    case UpdateEntryKind::Program: goOn = startProgram(line); break;
    case UpdateEntryKind::UpdatePackage: goOn = installUpdatePackage(line); break;
    case UpdateEntryKind::File: goOn = copyFile(line); break;
    }
    if (!goOn) {
        return false;
    }
    os_.sleep(4000);
    window_.pump();
    waitForWindows(kUpdaterTitles, 1000);
    window_.pump();
    return true;
}

bool Run::installAddOn(const std::string& line)
{
    if (!installFolderStillValid()) {
        return false;
    }
    const std::string package = source(line);
    log("Installiere: " + package);
    launch(target("TalvoVerwaltung.exe"), package + " /s");
    window_.pump();
    os_.sleep(4000);
    waitForWindows(kManagerTitles, 500);
    window_.pump();
    return true;
}

bool Run::deleteFile(const std::string& line)
{
    if (IsUnsafeEntry(line)) {
        logRefused(line);
        return true;
    }
    if (!installFolderStillValid()) {
        return false;
    }
    const std::string path = target(line);
    const FileResult result = os_.deleteFile(path);
    // A file that is already gone is what the entry asks for.
    if (!result.ok() && result.error != kErrorFileNotFound && result.error != kErrorPathNotFound) {
        logFailure("Löschen", result.error, path);
    }
    return true;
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
    if (launchStatus_ < 0 || (updaterLaunched_ && !Started(launchStatus_))) {
        reportAbort();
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
        if (!installAddOn(line)) {
            return;
        }
    }

    if (line == kDeleteMarker) {
        while (!script.atEnd()) {
            if (!deleteFile(readLine(script, ScriptSection::Delete))) {
                return;
            }
        }
    }

    script.close();
    window_.setProgressPosition(0);
    log(kRule);
    log("");
    log(CompletionLine(failures_));
}

void Run::execute()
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
        window_.showErrorBox("Datei fehlerhaft. Installation abgebrochen!", "Talvo");
        window_.clearLog();
        return;
    }
    sectionBegins(ScriptSection::Updates);

    carryOutSections(script);

    script.close();
    window_.enableStart(true);
    window_.enableClose(true);
    window_.setProgressPosition(0);
}

}  // namespace

void RunInstallation(OsServices& os, WindowOperations& window, const std::string& InstallPath, RunObserver* observer)
{
    Run(os, window, InstallPath, observer).execute();
}

}  // namespace talvo
