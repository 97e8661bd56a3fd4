#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/fake/Trace.h"
#include "platform/WindowOperations.h"

namespace talvo::testing {

// Records every window operation in the trace and keeps the state a test asks about. A pump can
// run a test's action, the way a click handled during a pump would.
class FakeWindow : public WindowOperations {
public:
    explicit FakeWindow(Trace& trace) : trace_(trace) {}

    void logLine(const std::string& text) override;
    void clearLog() override;
    void setProgressMax(int maximum) override;
    void setProgressPosition(int position) override;
    void stepProgress() override;
    void enableStart(bool enabled) override;
    void enableClose(bool enabled) override;
    void showErrorBox(const std::string& text, const std::string& caption) override;
    // Answers with `onRetryBox`, Abbrechen without one.
    BoxAnswer showRetryBox(const std::string& text, const std::string& caption) override;
    // Answers with `onCancelTryContinueBox`, Abbrechen without one.
    BoxAnswer showCancelTryContinueBox(const std::string& text, const std::string& caption) override;
    void pump() override;
    void answerSentMessages() override;
    bool endRequested() override { return closed; }

    // Runs `action` inside the pump with this number (1 for the first pump).
    void onPump(int pumpNumber, std::function<void()> action);

    std::vector<std::string> log;
    int progressMax = 100;
    int progressPosition = 0;
    bool startEnabled = false;
    bool closeEnabled = true;
    int pumps = 0;
    // The user has closed the window (in a pump's action, say).
    bool closed = false;
    // Called for every retry box with its text, e.g. to release a file before answering.
    std::function<BoxAnswer(const std::string& text)> onRetryBox;
    std::function<BoxAnswer(const std::string& text)> onCancelTryContinueBox;

private:
    Trace& trace_;
    std::vector<std::pair<int, std::function<void()>>> pumpActions_;
};

}  // namespace talvo::testing
