#include "handlers/LogView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace talvo {
namespace {

// Keeps the text like an edit control and counts the appends, each of which costs a Wine window
// about 20 ms.
class CountingControl : public LogControl {
public:
    void append(const std::string& lines) override
    {
        appends.push_back(lines);
        text += lines;
        if (onAppend) {
            onAppend();
        }
    }
    void clear() override { text.clear(); }

    std::vector<std::string> appends;
    std::string text;
    // What the window does when the control reports its change.
    std::function<void()> onAppend;
};

TEST(LogView, ShowsAllLinesSinceTheLastShowingInOneAppend)
{
    for (const int lines : {1, 2, 5000}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        CountingControl control;
        LogView log(control);
        std::string expected;
        for (int i = 0; i < lines; ++i) {
            const std::string line = i % 2 == 0 ? "Zeile " + std::to_string(i) : "";
            log.addLine(line);
            expected += line + "\r\n";
        }
        EXPECT_TRUE(control.appends.empty()) << "nothing shown before the window shows the log";
        log.show();
        log.show();
        EXPECT_EQ(control.appends.size(), 1u);
        EXPECT_EQ(control.text, expected);

        log.addLine("danach");
        log.show();
        EXPECT_EQ(control.appends.size(), 2u);
        EXPECT_EQ(control.text, expected + "danach\r\n");
    }
}

TEST(LogView, ClearingDropsTheLinesNotYetShown)
{
    CountingControl control;
    LogView log(control);
    log.addLine("gezeigt");
    log.show();
    log.addLine("nicht gezeigt");
    log.clear();
    log.show();
    EXPECT_EQ(control.text, "");
    EXPECT_EQ(control.appends.size(), 1u);
}

// The edit control tells the window of its change while the append goes on, and the window
// shows the log after every message it handles; a line logged there follows the others.
TEST(LogView, ShowingAgainDuringTheAppendLosesAndRepeatsNothing)
{
    CountingControl control;
    LogView log(control);
    int nested = 0;
    control.onAppend = [&] {
        if (nested++ == 0) {
            log.addLine("im Handler");
        }
        log.show();
    };
    log.addLine("eins");
    log.addLine("zwei");
    log.show();
    EXPECT_EQ(control.text, "eins\r\nzwei\r\nim Handler\r\n");
    EXPECT_EQ(control.appends.size(), 2u);
}

}  // namespace
}  // namespace talvo
