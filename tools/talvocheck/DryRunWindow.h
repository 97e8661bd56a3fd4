#pragma once

#include <string>

#include "platform/WindowOperations.h"
#include "tools/talvocheck/DryRunRecord.h"

namespace talvo::check {

// The main window for a dry run: keeps the progress figures. What the run logs and shows it
// also reports to its observer (DryRunEvents), which the report is built from.
class DryRunWindow : public WindowOperations {
public:
    explicit DryRunWindow(DryRunRecord& record) : record_(record) {}

    void logLine(const std::string&) override {}
    void clearLog() override {}
    void setProgressMax(int maximum) override { record_.progressMaximum = maximum; }
    void setProgressPosition(int) override {}
    void stepProgress() override { ++record_.steps; }
    void enableStart(bool) override {}
    void enableClose(bool) override {}
    void showErrorBox(const std::string&, const std::string&) override {}
    // Never asked: no file of a dry run is in use.
    BoxAnswer showRetryBox(const std::string&, const std::string&) override { return BoxAnswer::Cancel; }
    BoxAnswer showCancelTryContinueBox(const std::string& text, const std::string& caption) override
    {
        record_.add(WarningBox{text, caption});
        return BoxAnswer::Continue;
    }
    void pump() override {}
    void answerSentMessages() override {}
    bool endRequested() override { return false; }

private:
    DryRunRecord& record_;
};

}  // namespace talvo::check
