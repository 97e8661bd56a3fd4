#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "platform/ScopeExit.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32OsServices.h"

namespace talvo {

namespace {

// Tells the observer that the thread lets messages through now, and again when it stops.
auto MessageWait(MessageWaitObserver* observer)
{
    if (observer != nullptr) {
        observer->messageWaitBegins();
    }
    return ScopeExit([observer] {
        if (observer != nullptr) {
            observer->messageWaitEnds();
        }
    });
}

}  // namespace

std::int32_t Win32OsServices::launch(const std::string& file, const std::optional<std::string>& parameters,
                                     const std::string& workingFolder)
{
    const WideString wideFile = WideName(file);
    const WideString wideParameters = parameters ? WideName(*parameters) : WideString();
    const WideString wideFolder = WideName(workingFolder);
    // The shell may answer sent messages while it looks the program up.
    const auto wait = MessageWait(waitObserver_);
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", wideFile.c_str(), parameters ? wideParameters.c_str() : nullptr,
                      wideFolder.c_str(), SW_SHOWNORMAL);
    // Not a real instance: a number above 32 for a started program, an error number otherwise.
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(result));
}

bool Win32OsServices::windowExists(const std::string& title)
{
    return FindWindowW(nullptr, WideName(title).c_str()) != nullptr;
}

// A thread that does not answer its messages for 5 s is reported as not responding, and every
// program that sends a message to all top-level windows waits for it; the run's sleeps are up to
// 15 s, and its polls last as long as another program keeps a window open. So the sleep waits on
// the message queue, answers what is sent meanwhile, and lasts its whole time by the clock however
// often it wakes.
void Win32OsServices::sleep(unsigned milliseconds)
{
    const auto wait = MessageWait(waitObserver_);
    const std::int64_t perSecond = PerformanceTicksPerSecond();
    const std::int64_t end = PerformanceTicks() + static_cast<std::int64_t>(milliseconds) * perSecond / 1000;
    for (;;) {
        AnswerSentMessagesAndRepaint();
        const std::int64_t left = end - PerformanceTicks();
        if (left <= 0) {
            return;
        }
        // Rounded up, so that a wake-up at the timeout is never early.
        const auto timeout = static_cast<DWORD>((left * 1000 + perSecond - 1) / perSecond);
        MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_SENDMESSAGE | QS_PAINT, MWMO_INPUTAVAILABLE);
    }
}

std::uint64_t Win32OsServices::tickCount()
{
    return static_cast<std::uint64_t>(PerformanceTicks() * 1000 / PerformanceTicksPerSecond());
}

}  // namespace talvo
