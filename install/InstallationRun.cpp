#include "install/InstallationRun.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>

#include "install/DirectoryPreparation.h"
#include "install/ScriptEntries.h"
#include "install/ScriptReader.h"
#include "location/InstallFolder.h"

namespace talvo {

namespace {

const char* const kRule = "--------------------------------";
const char* const kUpdatesMarker = "[Updates]";
const char* const kAddOnsMarker = "[Add-Ons]";
const char* const kDeleteMarker = "[Delete]";

const std::initializer_list<const char*> kUpdaterTitles = {
    "Setup - Talvo - Der Zugsimulator", "Update", "Update Completed", "Update Progress"};
const std::initializer_list<const char*> kManagerTitles = {
    "Talvo Add-On-Installation", "Talvo-Verwaltung", "Talvoverwaltung"};

// Everything one run needs; lives for one call only, so a second run started from a pump
// inside the first has its own.
class Run {
public:
    Run(OsServices& os, WindowOperations& window, const std::string& installPath, RunObserver* observer)
        : os_(os), window_(window), installPath_(installPath), observer_(observer)
    {
    }

    void execute();

private:
    std::string source(const std::string& entry) { return os_.currentDirectory() + "\\" + entry; }
    std::string target(const std::string& entry) { return installPath_ + "\\" + entry; }

    void log(const char* text) { window_.logLine(text); }
    void log(const std::string& text) { window_.logLine(text); }
    void logRefused(const std::string& entry) { log("Eintrag übersprungen (unzulässiger Pfad): " + entry); }
    void reportAbort();
    void waitForWindows(std::initializer_list<const char*> titles, unsigned interval);
    std::string readLine(ScriptReader& script, ScriptSection section);
    std::string nextLine(ScriptReader& script, ScriptSection section);
    void sectionBegins(ScriptSection section);

    void runUpdateEntry(const std::string& line);
    void startProgram(const std::string& line);
    void installUpdatePackage(const std::string& line);
    void copyFile(const std::string& line);
    void installAddOn(const std::string& line);

    OsServices& os_;
    WindowOperations& window_;
    const std::string& installPath_;
    RunObserver* observer_;
    std::int64_t linesRead_ = 0;
    std::int32_t launchStatus_ = 0;
};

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

void Run::startProgram(const std::string& line)
{
    os_.launch(source(line), std::nullopt, installPath_);
    window_.pump();
    os_.sleep(15000);
    window_.pump();
}

void Run::installUpdatePackage(const std::string& line)
{
    const std::string name = FileNamePart(line);
    if (LeavesItsFolder(name)) {
        logRefused(line);
        return;
    }
    os_.copyFile(source(line), target(name));
    launchStatus_ = os_.launch(target("TalvoUpdate.exe"), target(name), installPath_);
    log("");
    log("Starte " + name);
    log("");
    window_.pump();
    os_.sleep(6000);
    window_.pump();
}

void Run::copyFile(const std::string& line)
{
    if (LeavesItsFolder(line)) {
        logRefused(line);
        return;
    }
    const std::string targetPath = target(line);
    PrepareDirectories(os_, FolderPart(targetPath));
    os_.copyFile(source(line), targetPath);
}

void Run::runUpdateEntry(const std::string& line)
{
    switch (ClassifyUpdateEntry(line)) {
    case UpdateEntryKind::None: return;
    case UpdateEntryKind::Program: startProgram(line); break;
    case UpdateEntryKind::UpdatePackage: installUpdatePackage(line); break;
    case UpdateEntryKind::File: copyFile(line); break;
    }
    os_.sleep(4000);
    window_.pump();
    waitForWindows(kUpdaterTitles, 1000);
    window_.pump();
}

void Run::installAddOn(const std::string& line)
{
    const std::string package = source(line);
    log("Installiere: " + package);
    os_.launch(target("TalvoVerwaltung.exe"), package + " /s", installPath_);
    window_.pump();
    os_.sleep(4000);
    waitForWindows(kManagerTitles, 500);
    window_.pump();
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

    std::string line = nextLine(script, ScriptSection::Header);
    if (line != kUpdatesMarker) {
        window_.showErrorBox("Datei fehlerhaft. Installation abgebrochen!", "Talvo");
        window_.clearLog();
        return;
    }
    sectionBegins(ScriptSection::Updates);

    [&] {
        if (!IsValidInstallFolder(os_, installPath_)) {
            reportAbort();
            return;
        }
        line = nextLine(script, ScriptSection::Updates);
        log("");
        log("Starte Programm-Update, bitte warten");
        log("");
        os_.sleep(4000);
        log("Schließen Sie die nach dem Vorgang erscheinende Updatemeldung");
        log("");
        launchStatus_ = 0;

        while (line != kAddOnsMarker) {
            runUpdateEntry(line);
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
        if (launchStatus_ < 0) {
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
            installAddOn(line);
        }

        if (line == kDeleteMarker) {
            while (!script.atEnd()) {
                line = readLine(script, ScriptSection::Delete);
                if (LeavesItsFolder(line)) {
                    logRefused(line);
                } else {
                    os_.deleteFile(target(line));
                }
            }
        }

        script.close();
        window_.setProgressPosition(0);
        log(kRule);
        log("");
        log("Installation abgeschlossen");
    }();

    script.close();
    window_.enableStart(true);
    window_.enableClose(true);
    window_.setProgressPosition(0);
}

}  // namespace

void RunInstallation(OsServices& os, WindowOperations& window, const std::string& InstallPath,
                     RunObserver* observer)
{
    Run(os, window, InstallPath, observer).execute();
}

}  // namespace talvo
