#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/win32/support/Files.h"
#include "tests/win32/support/HelperProcess.h"
#include "tests/win32/support/TempFolder.h"

namespace talvo {
namespace {

using testing::HelperProcess;
using testing::HelperProgram;
using testing::TempFolder;

std::string Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// The run waits for the updater's and the manager's windows by title; those belong to other
// programs and may be hidden.
TEST(Win32Windows, LookupFindsAHiddenWindowOfAnotherProcessByItsWholeTitle)
{
    Win32OsServices os;
    const std::string title = "Talvo-Verwaltung " + std::to_string(GetCurrentProcessId());
    EXPECT_FALSE(os.windowExists(title));
    {
        HelperProcess helper("window", title);
        EXPECT_TRUE(os.windowExists(title));
        EXPECT_TRUE(os.windowExists(Upper(title))) << "letter case is ignored";
        EXPECT_FALSE(os.windowExists(title.substr(0, title.size() - 1))) << "the whole title must match";
        EXPECT_FALSE(os.windowExists(title + " "));
        helper.stop();
        EXPECT_FALSE(os.windowExists(title)) << "gone with its process";
    }
}

TEST(Win32Launch, MissingProgramGivesAnErrorNumber)
{
    Win32OsServices os;
    TempFolder folder;
    const std::int32_t result = os.launch(folder / "TalvoUpdate.exe", folder / "paket.upd", folder.path());
    EXPECT_GE(result, 0);
    EXPECT_LE(result, 32);
}

// The updater and the manager get their parameter text unquoted and the installation folder as
// their working folder; the launch does not wait for them.
TEST(Win32Launch, StartsTheProgramInTheWorkingFolderWithItsParameters)
{
    Win32OsServices os;
    TempFolder folder;
    const std::string report = folder / "bericht.txt";
    const std::int32_t result = os.launch(HelperProgram(), "echo " + report + " paket.upd /s", folder.path());
    EXPECT_GT(result, 32);

    for (int waited = 0; waited < 10000 && GetFileAttributesW(WideName(report).c_str()) == INVALID_FILE_ATTRIBUTES;
         waited += 20) {
        Sleep(20);
    }
    EXPECT_EQ(testing::ReadTextFile(report), folder.path() + "\n" + "paket.upd\n/s\n");
}

TEST(Win32Sleep, BlocksForTheGivenTime)
{
    Win32OsServices os;
    // The performance counter, not the tick count: under load Wine updates the tick count late.
    LARGE_INTEGER frequency;
    LARGE_INTEGER before;
    LARGE_INTEGER after;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    os.sleep(200);
    QueryPerformanceCounter(&after);
    EXPECT_GE((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart, 195);
}

long long MillisecondsSince(const LARGE_INTEGER& start)
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return (now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart;
}

constexpr UINT kSent = WM_APP + 1;
constexpr UINT kPosted = WM_APP + 2;

// What the sleeping thread's window handled, and whether the services had announced the wait.
struct Handled {
    bool waiting = false;
    int sent = 0;
    bool sentDuringWait = false;
    int posted = 0;
    int timers = 0;
};
Handled handled;

LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kSent:
        ++handled.sent;
        handled.sentDuringWait = handled.waiting;
        return 1;
    case kPosted: ++handled.posted; return 0;
    case WM_TIMER: ++handled.timers; return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

class RecordingObserver : public MessageWaitObserver {
public:
    void messageWaitBegins() noexcept override { handled.waiting = true; }
    void messageWaitEnds() noexcept override { handled.waiting = false; }
};

// A sleeping window answers what other threads and programs send it, so the system never takes it
// for hung; posted messages and timers wait for the next pump, and the sleep lasts its whole time.
TEST(Win32Sleep, AnswersSentMessagesAndLeavesPostedOnesQueued)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordingWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"SleepRecorder";
    RegisterClassW(&windowClass);
    const HWND window =
        CreateWindowExW(0, L"SleepRecorder", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(window, nullptr);
    handled = Handled{};

    Win32OsServices os;
    RecordingObserver observer;
    os.setMessageWaitObserver(&observer);
    PostMessageW(window, kPosted, 0, 0);
    SetTimer(window, 1, 10, nullptr);
    long long answeredAfter = -1;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    std::thread sender([&] {
        Sleep(100);
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(window, kSent, 0, 0, SMTO_NORMAL, 5000, &result) != 0 && result == 1) {
            answeredAfter = MillisecondsSince(start);
        }
    });
    os.sleep(1000);
    const long long slept = MillisecondsSince(start);
    sender.join();

    EXPECT_GE(slept, 995);
    EXPECT_EQ(handled.sent, 1);
    EXPECT_TRUE(handled.sentDuringWait);
    EXPECT_GE(answeredAfter, 0);
    EXPECT_LT(answeredAfter, 600) << "answered during the sleep, not after it";
    EXPECT_FALSE(handled.waiting);
    EXPECT_EQ(handled.posted, 0);
    EXPECT_EQ(handled.timers, 0);

    MSG message;
    EXPECT_TRUE(PeekMessageW(&message, window, kPosted, kPosted, PM_REMOVE)) << "still queued";
    EXPECT_TRUE(PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE));
    KillTimer(window, 1);
    DestroyWindow(window);
}

}  // namespace
}  // namespace talvo
