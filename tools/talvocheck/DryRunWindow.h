#pragma once

#include <string>

#include "install/InstallationRun.h"
#include "tools/talvocheck/DryRunRecord.h"
#include "platform/WindowOperations.h"

namespace talvo::check {

// The main window for a dry run: keeps the log, the progress figures and the error boxes, and
// follows the run from line to line so every action lands on the line that caused it.
class DryRunWindow : public WindowOperations, public RunObserver {
public:
    explicit DryRunWindow(DryRunRecord& record) : record_(record) {}

    void logLine(const std::string& text) override;
    void clearLog() override {}
    void setProgressMax(int maximum) override { record_.progressMaximum = maximum; }
    void setProgressPosition(int) override {}
    void stepProgress() override { ++record_.steps; }
    void enableStart(bool) override {}
    void enableClose(bool) override {}
    void showErrorBox(const std::string& text, const std::string& caption) override;
    void pump() override {}

    void lineRead(std::int64_t number, ScriptSection section) override;
    void sectionBegins(ScriptSection section) override;

private:
    DryRunRecord& record_;
};

}  // namespace talvo::check
