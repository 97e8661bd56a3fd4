#pragma once

#include <string>

namespace talvo {

// The control that shows the log's text.
class LogControl {
public:
    // Appends the text at the end and scrolls it into view.
    virtual void append(const std::string& text) = 0;
    virtual void clear() = 0;

protected:
    ~LogControl() = default;
};

// The main window's log. A line waits until the log is next shown and then goes to the control
// in one append with the others, however many there are. The window shows the log before its
// thread next handles messages or blocks (a pump, a sleep, a launch, an error box, the folder
// dialog) and when a handler ends, so nobody ever sees the log without its lines.
class LogView {
public:
    explicit LogView(LogControl& control) : control_(control) {}
    LogView(const LogView&) = delete;
    LogView& operator=(const LogView&) = delete;

    // Appends one line; an empty text appends an empty line.
    void addLine(const std::string& text);
    // Empties the log, the lines not yet shown included.
    void clear();
    // Hands the lines added since the last time to the control.
    void show();

private:
    LogControl& control_;
    std::string pending_;
};

}  // namespace talvo
