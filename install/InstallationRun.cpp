#include "install/InstallationRun.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "install/DirectoryPreparation.h"
#include "install/EntryPaths.h"
#include "install/FailureReasons.h"
#include "install/LookBeforeChange.h"
#include "install/LookMessage.h"
#include "install/RecordedRun.h"
#include "install/RunRecord.h"
#include "install/ScriptEntries.h"
#include "install/ScriptReader.h"
#include "install/SectionWalk.h"
#include "location/InstallFolder.h"
#include "platform/LogText.h"
#include "platform/PlatformErrors.h"
#include "platform/ProtectionLifted.h"
#include "platform/WindowsPath.h"

namespace talvo {

namespace {

const char* const kRule = "--------------------------------";
const char* const kAborted = "Installation abgebrochen";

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
    case FailedStep::Install: return "Installieren";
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

// Windows' file functions refuse a path longer than they allow, and the shell crashes on one of
// about 970 characters instead of refusing it: no step with such a path is handed to the system.
// The step fails as the system would fail it, with its number for a name too long. Returns the
// first of a step's paths that is too long, or none.
const std::string* TooLongPath(std::initializer_list<const std::string*> paths)
{
    for (const std::string* path : paths) {
        if (TooLongForWindows(*path)) {
            return path;
        }
    }
    return nullptr;
}

// What became of a program start that the run asked for.
struct ProgramStart {
    std::optional<LaunchEvent> launched;  // none when the run refused the start for a path too long
    std::string tooLong;                  // that path
    bool succeeded() const { return launched && launched->started(); }
};

bool InUpdateSection(EntryStep step)
{
    return step == EntryStep::Program || step == EntryStep::UpdatePackage || step == EntryStep::File;
}

// Everything one run needs; lives for one call only, so a second run started from a pump
// inside the first has its own.
class Run : private SectionWalker, private CdReadWatcher {
public:
    Run(RecordedOs& os, RecordedWindow& window, RunRecord& record, const std::string& installPath,
        RunObserver& observer)
            : os_(os), window_(window), record_(record), installPath_(installPath), observer_(observer)
    {}

    // True when the run reached its end, completed or aborted, with both buttons enabled again.
    bool execute();
    const std::string& lastLogLine() const { return lastLogLine_; }

private:
    // The walk through the script's sections hands the run its lines here.
    void lineRead(ScriptSection section) override;
    void sectionBegins(ScriptSection section) override { observer_.sectionBegins(section); }
    void updatesBegin() override;
    void betweenLines(ScriptSection section) override;
    bool entry(const ScriptEntry& entry) override;
    bool updatesEnded() override;

    // The look's read of the CD shows on the progress bar, and a close of the window ends it.
    void readingBegins(std::uint64_t totalBytes) override;
    bool bytesRead(std::uint64_t done) override;
    // A file that the look could not read whole is not copied, started or handed over when the user
    // goes on without it; the step fails.
    bool failsUnreadable(FailedStep step, const std::string& path, const std::string& target = {});

    std::string sourceOf(const ScriptEntry& entry) { return SourceOf(entry, os_.currentDirectory()); }
    std::string targetOf(const ScriptEntry& entry) { return TargetOf(entry, installPath_); }
    std::string productProgram(const char* name) { return JoinPath(installPath_, name); }

    void log(const char* text) { window_.logLine(text); }
    void log(const std::string& text) { window_.logLine(text); }
    // Paths and entries cut in the window, whole in the record.
    void log(const std::string& shown, const std::string& whole) { window_.logLine(shown, whole); }
    // A refused entry is a part of the CD that was not installed: it counts as a failure.
    void logRefused(const ScriptEntry& entry);
    void logFailure(FailedStep step, int code, const std::string& path, const std::string& target = {});
    void logStartFailure(const ProgramStart& start);
    // The box names the cause: the folder, or the updater that could not be started.
    void reportAbort(const char* boxText);
    // A pump, after which the window has answered all that was sent to it.
    void pump();
    // Lets the window answer between two entries once kAnswerInterval has passed since it last did.
    void keepAnswering();
    void stop(const char* boxText);
    void end(const std::string& lastLogLine);
    // Returns false when the user has chosen to end the run instead.
    bool lookBeforeFirstChange(const std::string& scriptPath);
    // Once the run goes on: nothing is removed while the player may still choose to end it.
    void removeCopyLeftovers(const std::vector<std::string>& leftovers);
    // Aborts the run, and returns false, when the folder is not (or no longer) an installation
    // folder.
    bool installFolderStillValid();
    void waitForWindows(std::initializer_list<const char*> titles, unsigned interval);

    // Steps 4 to 11; an abort ends them early.
    void carryOutSections(ScriptReader& script, const std::string& scriptPath);
    // Returns false when it has aborted the run.
    bool carryOut(const ScriptEntry& entry);
    void startProgram(const ScriptEntry& entry);
    void installUpdatePackage(const ScriptEntry& entry);
    void copyFile(const ScriptEntry& entry);
    void installAddOn(const ScriptEntry& entry);
    void deleteFile(const ScriptEntry& entry);

    // Copies a file of the CD into the installation folder, after preparing the folders on the
    // way to `folders` (none when it is empty); a failure is logged.
    bool copyIntoInstallFolder(const std::string& from, const std::string& to, const std::string& folders);
    // Starts a program with the installation folder as its working folder. `handedOver` is a path
    // that the parameter text hands to it, held to the same limit as the program's.
    ProgramStart start(const std::string& program, const std::optional<std::string>& parameters,
                       const std::string& handedOver);

    RecordedOs& os_;
    RecordedWindow& window_;
    RunRecord& record_;
    const std::string& installPath_;
    RunObserver& observer_;
    std::int64_t linesRead_ = 0;
    std::int32_t launchStatus_ = 0;
    bool updaterFailed_ = false;  // the last updater start
    int failures_ = 0;
    std::uint64_t lastAnswer_ = 0;
    std::string lastLogLine_;
    int progressMax_ = 0;
    int progressSteps_ = 0;
    std::uint64_t readDivisor_ = 1;  // bytes to one unit of the progress bar
    bool readCd_ = false;            // the bar shows the look's read
    LookFindings lookFound_;         // what the user chose to go on without
};

void Run::logRefused(const ScriptEntry& entry)
{
    const std::string shown = ShownInLog(entry.line);
    const std::string heading = "Eintrag übersprungen (unzulässiger Pfad): ";
    const std::string line = heading + shown;
    ++failures_;
    log(line, heading + entry.line);
    observer_.entryRefused({shown, line, entry.fault});
}

// A copy's line names the file of the installation that stayed old as well, since that is the one
// the player has to look at.
void Run::logFailure(FailedStep step, int code, const std::string& path, const std::string& target)
{
    ++failures_;
    const std::string reason = step == FailedStep::Start ? LaunchFailureReason(code) : FailureReason(code);
    // Each path is cut on its own, so that a long source leaves the target in view.
    const auto compose = [&](const std::string& from, const std::string& to) {
        return std::string(StepName(step)) + " fehlgeschlagen (" + reason + "): " + from +
               (to.empty() ? "" : " -> " + to);
    };
    const std::string line = compose(ShownInLog(path), ShownInLog(target));
    log(line, compose(path, target));
    observer_.stepFailed({step, code, path, line, target});
}

void Run::logStartFailure(const ProgramStart& start)
{
    if (!start.launched) {
        logFailure(FailedStep::Start, kNameTooLong, start.tooLong);
    } else if (!start.launched->started()) {
        logFailure(FailedStep::Start, start.launched->result, start.launched->program);
    }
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

// A target that an earlier CD left read-only or hidden is replaced all the same. Files from a CD
// arrive read-only; their copies must stay replaceable by the next CD, as the shell's own copies
// from a CD are.
bool Run::copyIntoInstallFolder(const std::string& from, const std::string& to, const std::string& folders)
{
    if (failsUnreadable(FailedStep::Copy, from, to)) {
        return false;
    }
    FileResult result{kNameTooLong};
    std::vector<std::string> created;
    // No folder is made for a copy that cannot be made.
    if (TooLongPath({&from, &to}) == nullptr) {
        // A folder that cannot be created makes the copy into it fail, which is reported.
        created = PrepareDirectories(os_, folders);
        result = CopyLiftingProtection(os_, from, to);
        if (result.ok()) {
            result = os_.makeWritable(to);
        }
    }
    // The system names a source whose CD folder is missing as a missing folder, which reads as if
    // the installation's were: to the player it is a file missing on the CD, as any other.
    if (result.error == kErrorPathNotFound && !os_.fileSize(from) && !os_.fileExists(from)) {
        result.error = kErrorFileNotFound;
    }
    if (!result.ok()) {
        logFailure(FailedStep::Copy, result.error, from, to);
        // The folders made for a copy that failed would only be left behind empty.
        RemoveCreatedDirectories(os_, created);
    }
    return result.ok();
}

ProgramStart Run::start(const std::string& program, const std::optional<std::string>& parameters,
                        const std::string& handedOver)
{
    if (const std::string* tooLong = TooLongPath({&program, &handedOver})) {
        return ProgramStart{std::nullopt, *tooLong};
    }
    LaunchEvent launched{program, parameters, installPath_, os_.launch(program, parameters, installPath_)};
    observer_.programLaunched(launched);
    return ProgramStart{launched, {}};
}

void Run::end(const std::string& lastLogLine)
{
    // A run that did not simply complete says where its details are.
    if (lastLogLine != CompletionLine(0)) {
        window_.pointToRecord();
    }
    lastLogLine_ = lastLogLine;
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
    end(kAborted);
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

// One progress step for line 1 and for every line of the update section; the add-on section steps
// once per package, the delete section not at all.
void Run::lineRead(ScriptSection section)
{
    ++linesRead_;
    observer_.lineRead(linesRead_, section);
    if (section == ScriptSection::Header || section == ScriptSection::Updates) {
        window_.stepProgress();
        ++progressSteps_;
    }
}

void Run::updatesBegin()
{
    log("");
    log("Starte Programm-Update, bitte warten");
    log("");
    os_.sleep(4000);
    log("Schließen Sie die nach dem Vorgang erscheinende Updatemeldung");
    log("");
    launchStatus_ = 0;
}

void Run::betweenLines(ScriptSection section)
{
    if (section == ScriptSection::Delete) {
        keepAnswering();
    } else {
        pump();
    }
}

bool Run::entry(const ScriptEntry& entry)
{
    if (entry.step == EntryStep::AddOn) {
        window_.stepProgress();
        ++progressSteps_;
    }
    if (!carryOut(entry)) {
        return false;
    }
    if (InUpdateSection(entry.step)) {
        os_.sleep(4000);
        pump();
        waitForWindows(kUpdaterTitles, 1000);
        pump();
    }
    return true;
}

bool Run::updatesEnded()
{
    log("");
    log("Starte Add-On-Pakete, bitte warten");
    log("");
    waitForWindows(kUpdaterTitles, 500);
    // The shell reports a failed start as a number up to 32, never as a negative one.
    if (launchStatus_ < 0 || updaterFailed_) {
        reportAbort(kUpdaterAbort);
        return false;
    }
    return true;
}

// A program that did not start is not waited for.
void Run::startProgram(const ScriptEntry& entry)
{
    if (failsUnreadable(FailedStep::Start, sourceOf(entry))) {
        return;
    }
    const ProgramStart program = start(sourceOf(entry), std::nullopt, {});
    logStartFailure(program);
    if (program.succeeded()) {
        pump();
        os_.sleep(15000);
        pump();
    }
}

void Run::installUpdatePackage(const ScriptEntry& entry)
{
    const std::string package = targetOf(entry);
    // Without its package the updater would install an old file or none.
    if (!copyIntoInstallFolder(sourceOf(entry), package, {})) {
        return;
    }
    const ProgramStart updater = start(productProgram("TalvoUpdate.exe"), package, package);
    if (updater.launched) {
        launchStatus_ = updater.launched->result;
    }
    updaterFailed_ = !updater.succeeded();
    log("");
    if (updater.succeeded()) {
        const std::string name = FileNamePart(entry.line);
        log("Starte " + ShownInLog(name), "Starte " + name);
    } else {
        logStartFailure(updater);
    }
    log("");
    // An updater that did not start is not waited for.
    if (updater.succeeded()) {
        pump();
        os_.sleep(6000);
        pump();
    }
}

void Run::copyFile(const ScriptEntry& entry)
{
    const std::string target = targetOf(entry);
    copyIntoInstallFolder(sourceOf(entry), target, FolderPart(target));
}

// A package that is not on the CD is not handed to the manager: the player would be told that it
// was installed. The empty line stays a package entry: the manager is given the source folder and
// " /s".
void Run::installAddOn(const ScriptEntry& entry)
{
    const std::string package = sourceOf(entry);
    // A path too long for Windows is not asked about: the start refuses it.
    if (!entry.line.empty() && !TooLongForWindows(package) && !os_.fileExists(package)) {
        logFailure(FailedStep::Install, kErrorFileNotFound, package);
        return;
    }
    if (failsUnreadable(FailedStep::Install, package)) {
        return;
    }
    log("Installiere: " + ShownInLog(package), "Installiere: " + package);
    logStartFailure(start(productProgram("TalvoVerwaltung.exe"), package + " /s", package));
    pump();
    os_.sleep(4000);
    waitForWindows(kManagerTitles, 500);
    pump();
}

void Run::deleteFile(const ScriptEntry& entry)
{
    const std::string path = targetOf(entry);
    // A read-only file that an earlier CD left goes all the same.
    const FileResult result =
        TooLongPath({&path}) != nullptr ? FileResult{kNameTooLong} : DeleteLiftingProtection(os_, path);
    // A file that is already gone is what the entry asks for.
    if (!result.ok() && !result.absent()) {
        logFailure(FailedStep::Delete, result.error, path);
    }
}

// A pump before any step can have changed the folder, or another program removed it: nothing is
// done in a folder that is not (or no longer) an installation folder, so the run is aborted
// instead.
bool Run::carryOut(const ScriptEntry& entry)
{
    if (!installFolderStillValid()) {
        return false;
    }
    if (entry.fault != EntryFault::None) {
        logRefused(entry);
        return true;
    }
    switch (entry.step) {
    case EntryStep::None: break;
    case EntryStep::Program: startProgram(entry); break;
    case EntryStep::UpdatePackage: installUpdatePackage(entry); break;
    case EntryStep::File: copyFile(entry); break;
    case EntryStep::AddOn: installAddOn(entry); break;
    case EntryStep::Delete: deleteFile(entry); break;
    }
    return true;
}

// What can be known before the first change is looked at then: a file missing on the CD, a disk too
// full for the copies or a file that another program holds (most often Talvo itself, still
// running) would leave the installation half old, half new. Nothing is changed until the user has
// dealt with it, or has ended the run, or has chosen to go on all the same.
bool Run::lookBeforeFirstChange(const std::string& scriptPath)
{
    for (;;) {
        LookFindings found = LookBeforeFirstChange(
            os_, scriptPath, installPath_, [this] { keepAnswering(); }, this);
        if (readCd_) {
            // The bar goes back to the script's lines.
            readCd_ = false;
            window_.setProgressMax(progressMax_);
            window_.setProgressPosition(progressSteps_);
        }
        if (found.stopped) {
            return false;
        }
        if (!found.any()) {
            removeCopyLeftovers(found.leftovers);
            return true;
        }
        const std::vector<std::string> programs =
            found.inUse.empty() ? std::vector<std::string>() : os_.programsUsing(found.inUse);
        const std::string text = LookMessage(found, programs);
        const BoxAnswer answer =
            found.mayGoOn() ? window_.showCancelTryContinueBox(text, "Talvo") : window_.showRetryBox(text, "Talvo");
        if (answer == BoxAnswer::Continue) {
            removeCopyLeftovers(found.leftovers);
            lookFound_ = std::move(found);
            return true;
        }
        if (answer == BoxAnswer::Cancel) {
            log(LookCancelLine(found));
        }
        if (answer != BoxAnswer::Retry) {
            return false;
        }
    }
}

void Run::removeCopyLeftovers(const std::vector<std::string>& leftovers)
{
    for (const std::string& leftover : leftovers) {
        keepAnswering();
        os_.removeCopyLeftover(leftover);
    }
}

void Run::readingBegins(std::uint64_t totalBytes)
{
    log("Prüfe die Dateien der CD, bitte warten");
    readCd_ = true;
    // The bar counts in units that an int holds.
    readDivisor_ = totalBytes / INT_MAX + 1;
    window_.setProgressMax(static_cast<int>(std::max<std::uint64_t>(totalBytes / readDivisor_, 1)));
    window_.setProgressPosition(0);
}

// A pump rather than an answer of sent messages only: a click on the window's close control is
// input, and it ends the read.
bool Run::bytesRead(std::uint64_t done)
{
    window_.setProgressPosition(static_cast<int>(done / readDivisor_));
    if (os_.tickCount() - lastAnswer_ >= kAnswerInterval) {
        pump();
    }
    return !window_.endRequested();
}

bool Run::failsUnreadable(FailedStep step, const std::string& path, const std::string& target)
{
    if (!lookFound_.isUnreadable(path)) {
        return false;
    }
    logFailure(step, kErrorUnreadable, path, target);
    return true;
}

void Run::carryOutSections(ScriptReader& script, const std::string& scriptPath)
{
    if (!installFolderStillValid()) {
        return;
    }
    record_.begin(installPath_, os_.currentDirectory());
    if (!lookBeforeFirstChange(scriptPath)) {
        end(kAborted);
        return;
    }
    if (!WalkSections(script, *this)) {
        return;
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

    const std::string scriptPath = JoinPath(os_.currentDirectory(), "data.txt");
    const std::int64_t lineCount = CountScriptLines(os_, scriptPath);
    ScriptReader script(os_.openTextFile(scriptPath));
    progressMax_ = static_cast<int>(std::clamp<std::int64_t>(lineCount, 2, INT_MAX));
    window_.setProgressMax(progressMax_);
    window_.setProgressPosition(0);

    if (!ReadHeader(script, *this)) {
        stop("Datei fehlerhaft. Installation abgebrochen!");
        window_.clearLog();
        return false;
    }

    carryOutSections(script, scriptPath);

    script.close();
    window_.enableStart(true);
    window_.enableClose(true);
    window_.setProgressPosition(0);
    return true;
}

}  // namespace

RunResult RunInstallation(OsServices& os, WindowOperations& window, const std::string& InstallPath,
                          RunObserver* observer)
{
    UnobservedRun unobserved;
    RunRecord record(os, window);
    RecordedOs recordedOs(os, record);
    RecordedWindow recordedWindow(window, record);
    Run run(recordedOs, recordedWindow, record, InstallPath, observer != nullptr ? *observer : unobserved);
    RunResult result;
    // A run that an error of the script's reading ends has its end line too: the record shows that
    // it ended there, rather than looking like one that was killed.
    try {
        result.reachedEnd = run.execute();
    } catch (...) {
        record.end();
        throw;
    }
    record.end();
    result.lastLogLine = run.lastLogLine();
    result.clean = result.reachedEnd && result.lastLogLine == CompletionLine(0);
    result.recordPath = record.kept() ? record.path() : std::string();
    return result;
}

}  // namespace talvo
