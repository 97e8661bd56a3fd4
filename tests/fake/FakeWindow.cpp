/*
 * Turns window operations into lines of the shared trace and keeps the resulting state in public
 * fields for a test to read. The boxes wait for nobody: a test's callback supplies the answer, and
 * question and answer are both traced. Actions registered with onPump run synchronously inside
 * pump, so they can act in the middle of the code being tested.
 */
#include "tests/fake/FakeWindow.h"

namespace talvo::testing {

void FakeWindow::logLine(const std::string& text)
{
    log.push_back(text);
    trace_.add("log " + text);
}

void FakeWindow::clearLog()
{
    log.clear();
    trace_.add("clear log");
}

void FakeWindow::setProgressMax(int maximum)
{
    progressMax = maximum;
    trace_.add("progress max " + std::to_string(maximum));
}

void FakeWindow::setProgressPosition(int position)
{
    progressPosition = position;
    trace_.add("progress " + std::to_string(position));
}

void FakeWindow::stepProgress()
{
    ++progressPosition;
    trace_.add("step");
}

void FakeWindow::enableStart(bool enabled)
{
    startEnabled = enabled;
    trace_.add(enabled ? "start on" : "start off");
}

void FakeWindow::enableClose(bool enabled)
{
    closeEnabled = enabled;
    trace_.add(enabled ? "close on" : "close off");
}

void FakeWindow::showErrorBox(const std::string& text, const std::string& caption)
{
    trace_.add("error box [" + caption + "] " + text);
}

BoxAnswer FakeWindow::showRetryBox(const std::string& text, const std::string& caption)
{
    trace_.add("retry box [" + caption + "] " + text);
    // The question is already traced here, so whatever the callback makes the fakes record lands
    // between question and answer.
    const BoxAnswer answer = onRetryBox ? onRetryBox(text) : BoxAnswer::Cancel;
    trace_.add(answer == BoxAnswer::Retry ? "retry" : "cancel");
    return answer;
}

BoxAnswer FakeWindow::showCancelTryContinueBox(const std::string& text, const std::string& caption)
{
    trace_.add("cancel try continue box [" + caption + "] " + text);
    const BoxAnswer answer = onCancelTryContinueBox ? onCancelTryContinueBox(text) : BoxAnswer::Cancel;
    trace_.add(answer == BoxAnswer::Retry ? "retry" : answer == BoxAnswer::Continue ? "continue" : "cancel");
    return answer;
}

void FakeWindow::pump()
{
    // Counted before the search, so the first pump matches actions registered for 1.
    ++pumps;
    trace_.add("pump");
    // By index: an action may start a nested run whose pumps come back here.
    for (std::size_t i = 0; i < pumpActions_.size(); ++i) {
        if (pumpActions_[i].first == pumps && pumpActions_[i].second) {
            // Emptied before the call, so no action runs twice. If the action of pump 2 pumps
            // again, the nested pump 3 runs its own action; this loop then also compares with 3
            // but finds that slot empty.
            auto run = std::move(pumpActions_[i].second);
            pumpActions_[i].second = nullptr;
            run();
        }
    }
}

void FakeWindow::answerSentMessages()
{
    trace_.add("answer sent messages");
}

void FakeWindow::onPump(int pumpNumber, std::function<void()> action)
{
    pumpActions_.emplace_back(pumpNumber, std::move(action));
}

}  // namespace talvo::testing
