#pragma once

#include <cstddef>
#include <functional>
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
// with the others, in as few appends as the part size allows. The window shows the log before its
// thread next handles messages or blocks (a pump, a sleep, a launch, an error box, the folder
// dialog) and when a handler ends, so nobody ever sees the log without its lines for long.
class LogView {
public:
    explicit LogView(LogControl& control) : control_(control) {}
    LogView(const LogView&) = delete;
    LogView& operator=(const LogView&) = delete;

    // Appends one line; an empty text appends an empty line.
    void addLine(const std::string& text);
    // Empties the log, the lines not yet shown included.
    void clear();
    // Hands the lines added since the last time to the control, in parts of whole lines, each at
    // most `partSize` bytes unless one line is longer, and calls `beforePart` before each part, so
    // that the window can answer meanwhile. A showing asked for while the parts go on (from
    // `beforePart`, or from the control reporting its change) is left to them: they take up every
    // line added meanwhile.
    void show(std::size_t partSize, const std::function<void()>& beforePart);

private:
    LogControl& control_;
    std::string pending_;
    bool showing_ = false;
};

}  // namespace talvo
