#include "install/RecordedRun.h"

#include "install/InstallationRun.h"
#include "platform/LogText.h"
#include "platform/ProtectionLifted.h"

namespace talvo {

// A folder that cannot be created raises the system's error, and no line is written for it.
void RecordedOs::createDirectory(const std::string& path)
{
    os_.createDirectory(path);
    record_.add("Ordner angelegt: " + path);
}

// A folder made for a copy that failed is removed again: the record's "Ordner angelegt" would
// otherwise name a folder that is not there.
FileResult RecordedOs::removeDirectory(const std::string& path)
{
    const FileResult result = os_.removeDirectory(path);
    if (result.ok()) {
        record_.add("Ordner entfernt: " + path);
    }
    return result;
}

// Asked of the size rather than the file test: a file whose date the file test refuses is
// replaced all the same.
FileResult RecordedOs::copyFile(const std::string& source, const std::string& target)
{
    const bool replaces = os_.fileSize(target).has_value();
    // The record names the copy's temporary file before it exists: what a copy that never ended
    // leaves, the next run knows as this program's and removes (LookBeforeChange).
    os_.announceCopies([this](const std::string& temporary) { record_.add(kCopyBegunLine + temporary); });
    const FileResult result = os_.copyFile(source, target);
    os_.announceCopies({});
    if (result.ok()) {
        std::string line = "Kopiert: " + source;
        line += " -> ";
        line += target;
        if (replaces) {
            line += " (ersetzt)";
        }
        record_.add(line);
    }
    return result;
}

// A failed delete is in the run's log, and with it in the record; a file that was not there is no
// failure, and so only the record names it.
FileResult RecordedOs::deleteFile(const std::string& path)
{
    const FileResult result = os_.deleteFile(path);
    if (result.ok()) {
        record_.add("Gelöscht: " + path);
    } else if (result.absent()) {
        record_.add("Nicht vorhanden: " + path);
    }
    return result;
}

FileResult RecordedOs::removeCopyLeftover(const std::string& path)
{
    const FileResult result = DeleteLiftingProtection(os_, path);
    if (result.ok()) {
        record_.add("Rest einer abgebrochenen Kopie entfernt: " + path);
    }
    return result;
}

std::int32_t RecordedOs::launch(const std::string& file, const std::optional<std::string>& parameters,
                                const std::string& workingFolder)
{
    const std::int32_t result = os_.launch(file, parameters, workingFolder);
    // A program that could not be started is in the run's log.
    if (LaunchStarted(result)) {
        std::string line = "Gestartet: " + file;
        if (parameters) {
            line += " ";
            line += *parameters;
        }
        record_.add(line);
    }
    return result;
}

void RecordedWindow::logLine(const std::string& text)
{
    logLine(text, text);
}

void RecordedWindow::logLine(const std::string& shown, const std::string& whole)
{
    window_.logLine(shown);
    record_.add(whole);
}

namespace {

const char* ButtonName(BoxAnswer answer)
{
    switch (answer) {
    case BoxAnswer::Retry: return "Wiederholen";
    case BoxAnswer::Cancel: return "Abbrechen";
    case BoxAnswer::Continue: return "Weiter";
    }
    return "";
}

}  // namespace

void RecordedWindow::showErrorBox(const std::string& text, const std::string& caption)
{
    record_.addBox(text, caption);
    window_.showErrorBox(text, caption);
    record_.addChoice("OK");
}

BoxAnswer RecordedWindow::showRetryBox(const std::string& text, const std::string& caption)
{
    record_.addBox(text, caption);
    const BoxAnswer answer = window_.showRetryBox(text, caption);
    record_.addChoice(ButtonName(answer));
    return answer;
}

BoxAnswer RecordedWindow::showCancelTryContinueBox(const std::string& text, const std::string& caption)
{
    record_.addBox(text, caption);
    const BoxAnswer answer = window_.showCancelTryContinueBox(text, caption);
    record_.addChoice(ButtonName(answer));
    return answer;
}

void RecordedWindow::pointToRecord()
{
    if (record_.kept()) {
        logLine("");
        logLine("Protokoll: " + ShownInLog(record_.path()), "Protokoll: " + record_.path());
    }
}

}  // namespace talvo
