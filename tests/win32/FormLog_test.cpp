// The main window's log on the real edit control: every append costs a Wine window about 20 ms,
// so what is logged between two showings reaches Memo1 in one append, and each moment at which
// the window can be seen shows it.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/win32/support/TempFolder.h"
#include "ui/FormTalvoInstUnit.h"
#include "ui/MessageLoop.h"

namespace talvo {
namespace {

using testing::TempFolder;

// Counts the appends that reach the edit control, below the procedures the window put there.
WNDPROC g_memoProc = nullptr;
int g_appends = 0;

LRESULT CALLBACK CountingMemoProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == EM_REPLACESEL) {
        ++g_appends;
    }
    return CallWindowProcW(g_memoProc, control, message, wParam, lParam);
}

HWND FindMemo(HWND form)
{
    HWND child = nullptr;
    while ((child = FindWindowExW(form, child, L"Edit", nullptr)) != nullptr) {
        if ((GetWindowLongW(child, GWL_STYLE) & ES_MULTILINE) != 0) {
            return child;
        }
    }
    return nullptr;
}

std::string TextOf(HWND control)
{
    WideString text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return Utf8FromWide(text);
}

// Presses OK on the error box that the window's thread shows, from another thread.
void PressOkOnTheBox(const char* caption)
{
    for (int waited = 0; waited < 10000; waited += 10) {
        if (HWND box = FindWindowW(L"#32770", WideText(caption).c_str())) {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return;
        }
        Sleep(10);
    }
}

struct Moment {
    const char* name;
    std::function<void()> happen;
};

TEST(FormLog, EachMomentTheWindowCanBeSeenShowsAllLinesInOneAppend)
{
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    Win32OsServices os;
    MessageLoop loop;
    TFormTalvoInst form(os, loop, "Talvo");
    form.create(GetModuleHandleW(nullptr), nullptr);
    os.setMessageWaitObserver(&form);
    const HWND memo = FindMemo(form.handle());
    ASSERT_NE(memo, nullptr);
    g_memoProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(memo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingMemoProc)));
    TempFolder folder;

    const std::vector<Moment> moments = {
        {"pump", [&] { form.pump(); }},
        {"sleep", [&] { os.sleep(1); }},
        {"launch", [&] { os.launch(folder / "fehlt.exe", std::nullopt, folder.path()); }},
        {"error box",
         [&] {
             std::thread presser(PressOkOnTheBox, "Protokolltest");
             form.showErrorBox("Fehler", "Protokolltest");
             presser.join();
         }},
        {"handler end", [&] { SendMessageW(form.handle(), WM_NULL, 0, 0); }},
    };
    std::string expected;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        g_appends = 0;
        for (int i = 0; i < 20; ++i) {
            const std::string line = std::string(moment.name) + " " + std::to_string(i);
            form.logLine(line);
            expected += line + "\r\n";
        }
        form.logLine("");
        expected += "\r\n";
        EXPECT_EQ(g_appends, 0) << "nothing shown before the moment";
        moment.happen();
        EXPECT_EQ(g_appends, 1);
        EXPECT_EQ(TextOf(memo), expected);
    }
    os.setMessageWaitObserver(nullptr);
}

// Many lines reach the control in parts, and the window answers what other programs send it
// between them: a log of 200 KB in one append would keep it from answering for seconds.
std::atomic<int> g_partAppends{0};
std::atomic<bool> g_answered{false};
std::vector<bool> g_answeredAtAppend;

LRESULT CALLBACK PartsMemoProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == EM_REPLACESEL) {
        g_answeredAtAppend.push_back(g_answered);
        ++g_partAppends;
    }
    return CallWindowProcW(g_memoProc, control, message, wParam, lParam);
}

TEST(FormLog, ManyLinesGoInPartsWithAnswersBetween)
{
    Win32OsServices os;
    MessageLoop loop;
    TFormTalvoInst form(os, loop, "Talvo");
    form.create(GetModuleHandleW(nullptr), nullptr);
    const HWND memo = FindMemo(form.handle());
    ASSERT_NE(memo, nullptr);
    g_memoProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(memo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PartsMemoProc)));
    constexpr int kLines = 200;
    for (int i = 0; i < kLines; ++i) {
        form.logLine(std::to_string(i) + " " + std::string(1000, 'x'));
    }
    // Another program's message, sent once the first part is in.
    const HWND window = form.handle();
    std::thread sender([window] {
        while (g_partAppends == 0) {
            Sleep(1);
        }
        SendMessageW(window, WM_NULL, 0, 0);
        g_answered = true;
    });
    form.pump();
    sender.join();
    EXPECT_GE(g_partAppends.load(), 5) << "the lines went to the control in too few parts";
    ASSERT_FALSE(g_answeredAtAppend.empty());
    EXPECT_TRUE(g_answeredAtAppend.back()) << "the message was not answered between the parts";
    EXPECT_GE(static_cast<int>(SendMessageW(memo, EM_GETLINECOUNT, 0, 0)), kLines);
    SetWindowLongPtrW(memo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_memoProc));
}

// A line longer than the log is wide wraps between its words, and a word longer than that is cut
// where the width ends; by the log's own rule, which Wine's would also pass, only slower.
TEST(FormLog, LongLinesWrapBetweenWords)
{
    Win32OsServices os;
    MessageLoop loop;
    TFormTalvoInst form(os, loop, "Talvo");
    form.create(GetModuleHandleW(nullptr), nullptr);
    const HWND memo = FindMemo(form.handle());
    ASSERT_NE(memo, nullptr);
    const auto rule = reinterpret_cast<EDITWORDBREAKPROCW>(SendMessageW(memo, EM_GETWORDBREAKPROC, 0, 0));
    ASSERT_NE(rule, nullptr) << "the log's own word-break rule is not installed";
    wchar_t sample[] = L"ab  cd";
    EXPECT_TRUE(rule(sample, 2, 6, WB_ISDELIMITER));
    EXPECT_FALSE(rule(sample, 1, 6, WB_ISDELIMITER));
    EXPECT_EQ(rule(sample, 5, 6, WB_LEFT), 4);
    EXPECT_EQ(rule(sample, 0, 6, WB_RIGHT), 4);
    std::string words;
    for (int i = 0; i < 60; ++i) {
        words += "Wort" + std::to_string(i) + " ";
    }
    words += "Ende";
    const std::string longWord(300, 'x');
    form.logLine(words);
    form.logLine(longWord);
    form.pump();
    ASSERT_EQ(TextOf(memo), words + "\r\n" + longWord + "\r\n");

    const auto lineStart = [&](int line) { return static_cast<int>(SendMessageW(memo, EM_LINEINDEX, line, 0)); };
    const auto lineOf = [&](std::size_t index) {
        return static_cast<int>(SendMessageW(memo, EM_LINEFROMCHAR, static_cast<WPARAM>(index), 0));
    };
    const int wordsEnd = lineOf(words.size());
    const int longWordEnd = lineOf(words.size() + 2 + longWord.size());
    EXPECT_GE(wordsEnd, 2) << "the words fill three lines at least";
    for (int line = 1; line <= wordsEnd; ++line) {
        SCOPED_TRACE(line);
        const int start = lineStart(line);
        EXPECT_EQ(words.at(static_cast<std::size_t>(start) - 1), ' ');
        EXPECT_NE(words.at(static_cast<std::size_t>(start)), ' ');
    }
    EXPECT_GE(longWordEnd - wordsEnd, 3) << "the long word is cut into three lines at least";
}

}  // namespace
}  // namespace talvo
