#include "tools/talvocheck/DryRunWindow.h"

#include "tools/talvocheck/Cp1252.h"

namespace talvo::check {

namespace {
// The run's own texts, in the encoding of its literals; the log is the only place it says so.
const std::string kRefusedPrefix = "Eintrag übersprungen (unzulässiger Pfad): ";
const std::string kFailed = " fehlgeschlagen (";
const std::string kFailedEnd = "): ";
const std::string kCompletionPrefix = "Installation ";
// The run shows this much of a refused entry, then an ellipsis.
constexpr std::size_t kShownEntryLength = 200;
}  // namespace

// A log line is the run's literal text followed by a path from the script or the system, which
// is Windows-1252 already; only the literal parts are converted.
void DryRunWindow::logLine(const std::string& text)
{
    if (text.compare(0, kRefusedPrefix.size(), kRefusedPrefix) == 0) {
        std::string entry = text.substr(kRefusedPrefix.size());
        if (entry.size() > kShownEntryLength) {
            entry = entry.substr(0, kShownEntryLength) + LiteralToCp1252(entry.substr(kShownEntryLength));
        }
        record_.add(RefusedEntry{entry});
        record_.add(LoggedFailure{LiteralToCp1252(kRefusedPrefix) + entry});
        return;
    }
    const auto failed = text.find(kFailed);
    const auto end = text.find(kFailedEnd);
    if (failed != std::string::npos && end != std::string::npos && failed < end) {
        const std::size_t head = end + kFailedEnd.size();
        record_.add(LoggedFailure{LiteralToCp1252(text.substr(0, head)) + text.substr(head)});
    } else if (text.compare(0, kCompletionPrefix.size(), kCompletionPrefix) == 0) {
        record_.completionLine = LiteralToCp1252(text);
    }
}

void DryRunWindow::showErrorBox(const std::string& text, const std::string& caption)
{
    record_.add(ErrorBox{LiteralToCp1252(text), LiteralToCp1252(caption)});
}

void DryRunWindow::lineRead(std::int64_t number, ScriptSection section)
{
    record_.lineRead(number, section);
}

void DryRunWindow::sectionBegins(ScriptSection section)
{
    record_.sectionBegins(section);
}

}  // namespace talvo::check
