#include "tools/talvocheck/DryRunWindow.h"

namespace talvo::check {

namespace {
// The run says so in its log, and only there, when it leaves out an entry or a step fails.
const std::string kRefusedPrefix = "Eintrag übersprungen (unzulässiger Pfad): ";
const std::string kFailed = " fehlgeschlagen (";
const std::string kCompletionPrefix = "Installation ";
}  // namespace

void DryRunWindow::logLine(const std::string& text)
{
    if (text.compare(0, kRefusedPrefix.size(), kRefusedPrefix) == 0) {
        record_.add(RefusedEntry{text.substr(kRefusedPrefix.size())});
        record_.add(LoggedFailure{text});
    } else if (const auto failed = text.find(kFailed); failed != std::string::npos && failed < 10) {
        record_.add(LoggedFailure{text});
    } else if (text.compare(0, kCompletionPrefix.size(), kCompletionPrefix) == 0) {
        record_.completionLine = text;
    }
}

void DryRunWindow::showErrorBox(const std::string& text, const std::string& caption)
{
    record_.add(ErrorBox{text, caption});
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
