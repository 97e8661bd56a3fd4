#include "handlers/LogView.h"

#include "platform/ScopeExit.h"

namespace talvo {

namespace {

// Where the first part of the lines ends: after the last line end within the size, or after the
// first one when the first line alone is longer. Every line ends with its line end.
std::size_t PartEnd(const std::string& lines, std::size_t partSize)
{
    if (lines.size() <= partSize) {
        return lines.size();
    }
    const std::size_t lastEnd = partSize < 2 ? std::string::npos : lines.rfind("\r\n", partSize - 2);
    return (lastEnd != std::string::npos ? lastEnd : lines.find("\r\n")) + 2;
}

}  // namespace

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
// log thousands of lines between two pumps: they go to the control in few appends. But an append
// also costs time for each line it wraps (about half a millisecond for a line of 250 characters),
// and the window answers nothing while it goes on: so a long section's lines are shown in parts,
// with time to answer before each.
void LogView::show(std::size_t partSize, const std::function<void()>& beforePart)
{
    if (showing_) {
        return;
    }
    showing_ = true;
    const ScopeExit done([this] { showing_ = false; });
    while (!pending_.empty()) {
        beforePart();
        if (pending_.empty()) {
            break;
        }
        // Taken out first: the control reports its change to the window, which asks for the log
        // to be shown again before this append has returned.
        const std::size_t end = PartEnd(pending_, partSize);
        const std::string part = pending_.substr(0, end);
        pending_.erase(0, end);
        control_.append(part);
    }
}

}  // namespace talvo
