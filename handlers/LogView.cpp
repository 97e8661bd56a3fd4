#include "handlers/LogView.h"

#include <utility>

namespace talvo {

void LogView::addLine(const std::string& text)
{
    pending_ += text;
    pending_ += "\r\n";
}

void LogView::clear()
{
    pending_.clear();
    control_.clear();
}

// Under Wine every append to an edit control costs about 20 ms whatever its length, and a run can
// log thousands of lines between two pumps: one append per showing keeps the window answering.
void LogView::show()
{
    if (pending_.empty()) {
        return;
    }
    // Taken out first: the control reports its change to the window, whose handler shows the log
    // again before this append has returned.
    const std::string lines = std::exchange(pending_, std::string());
    control_.append(lines);
}

}  // namespace talvo
