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

// Shows everything in one part, with nothing to answer meanwhile.
void ShowAll(LogView& log)
{
    log.show(std::string::npos, [] {});
}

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
        ShowAll(log);
        ShowAll(log);
        EXPECT_EQ(control.appends.size(), 1u);
        EXPECT_EQ(control.text, expected);

        log.addLine("danach");
        ShowAll(log);
        EXPECT_EQ(control.appends.size(), 2u);
        EXPECT_EQ(control.text, expected + "danach\r\n");
    }
}

TEST(LogView, ClearingDropsTheLinesNotYetShown)
{
    CountingControl control;
    LogView log(control);
    log.addLine("gezeigt");
    ShowAll(log);
    log.addLine("nicht gezeigt");
    log.clear();
    ShowAll(log);
    EXPECT_EQ(control.text, "");
    EXPECT_EQ(control.appends.size(), 1u);
}

// The edit control tells the window of its change while the append goes on, and the window
// asks for the log to be shown after every message it handles; a line logged there follows the
// others, in a part of its own.
TEST(LogView, ShowingAgainDuringTheAppendLosesAndRepeatsNothing)
{
    CountingControl control;
    LogView log(control);
    int nested = 0;
    control.onAppend = [&] {
        if (nested++ == 0) {
            log.addLine("im Handler");
        }
        ShowAll(log);
    };
    log.addLine("eins");
    log.addLine("zwei");
    ShowAll(log);
    EXPECT_EQ(control.text, "eins\r\nzwei\r\nim Handler\r\n");
    EXPECT_EQ(control.appends.size(), 2u);
}

// A long section's lines go to the control in parts of whole lines, the window answering before
// each; a line longer than a part is a part of its own.
TEST(LogView, ShowsManyLinesInPartsOfWholeLinesWithTimeToAnswerBeforeEach)
{
    CountingControl control;
    LogView log(control);
    std::string expected;
    for (const std::string& line : {std::string(10, 'a'), std::string(10, 'b'), std::string(30, 'c'), std::string()}) {
        log.addLine(line);
        expected += line + "\r\n";
    }
    int answers = 0;
    std::vector<int> answersBeforePart;
    control.onAppend = [&] { answersBeforePart.push_back(answers); };
    log.show(24, [&] { ++answers; });
    EXPECT_EQ(control.text, expected);
    EXPECT_EQ(control.appends, (std::vector<std::string>{std::string(10, 'a') + "\r\n" + std::string(10, 'b') + "\r\n",
                                                         std::string(30, 'c') + "\r\n", "\r\n"}));
    EXPECT_EQ(answersBeforePart, (std::vector<int>{1, 2, 3}));
}

// While the parts go on, the window answers messages, and each handler's end asks for the log to
// be shown: that is left to the parts, which also take up a line logged meanwhile.
TEST(LogView, ShowingAskedForWhileTheWindowAnswersIsLeftToTheParts)
{
    CountingControl control;
    LogView log(control);
    for (int i = 0; i < 4; ++i) {
        log.addLine("Zeile " + std::to_string(i));
    }
    bool logged = false;
    log.show(10, [&] {
        if (!logged) {
            logged = true;
            log.addLine("im Handler");
        }
        ShowAll(log);
    });
    EXPECT_EQ(control.text, "Zeile 0\r\nZeile 1\r\nZeile 2\r\nZeile 3\r\nim Handler\r\n");
    EXPECT_EQ(control.appends.size(), 5u);
}

}  // namespace
}  // namespace talvo
