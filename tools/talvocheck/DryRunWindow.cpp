#include "tools/talvocheck/DryRunWindow.h"

namespace talvo::check {

namespace {
// The run says so in its log, and only there, when it leaves out an entry for its path.
const std::string kRefusedPrefix = "Eintrag übersprungen (unzulässiger Pfad): ";
}  // namespace

void DryRunWindow::logLine(const std::string& text)
{
    if (text.compare(0, kRefusedPrefix.size(), kRefusedPrefix) == 0) {
        record_.add(RefusedEntry{text.substr(kRefusedPrefix.size())});
    }
}

void DryRunWindow::showErrorBox(const std::string& text, const std::string& caption)
{
    record_.add(ErrorBox{text, caption});
}

void DryRunWindow::lineRead(std::int64_t number, ScriptSection section)
{
    record_.currentLine = number;
    record_.line(number).section = section;
}

void DryRunWindow::sectionBegins(ScriptSection section)
{
    record_.line(record_.currentLine).beginsSection = section;
}

}  // namespace talvo::check
