#pragma once

#include <string>

namespace talvo {

enum class BoxAnswer { Retry, Cancel, Continue };

// What the logic asks of the main window. The main window provides these on its controls;
// the logic never touches a window otherwise.
class WindowOperations {
public:
    virtual ~WindowOperations() = default;

    // Appends one line to the log; an empty text appends an empty line.
    virtual void logLine(const std::string& text) = 0;
    virtual void clearLog() = 0;
    virtual void setProgressMax(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual void stepProgress() = 0;
    virtual void enableStart(bool enabled) = 0;
    virtual void enableClose(bool enabled) = 0;
    // A modal error box with the error icon and an OK button; returns when the user presses OK.
    virtual void showErrorBox(const std::string& text, const std::string& caption) = 0;
    // A modal box with the warning icon and the buttons Wiederholen and Abbrechen; returns the one
    // the user pressed.
    virtual BoxAnswer showRetryBox(const std::string& text, const std::string& caption) = 0;
    // A modal box with the warning icon and the buttons Abbrechen, Wiederholen and Weiter; returns
    // the one the user pressed (Escape as Abbrechen).
    virtual BoxAnswer showCancelTryContinueBox(const std::string& text, const std::string& caption) = 0;
    // Handles every pending message of the window's thread, then returns.
    virtual void pump() = 0;
    // Answers the messages sent to the window's thread and repaints its windows, as a sleep does:
    // no input, no posted message and no handler is dealt with here.
    virtual void answerSentMessages() = 0;
    // True once the user has closed the window during a run: the program ends when the run has.
    virtual bool endRequested() = 0;
};

}  // namespace talvo
