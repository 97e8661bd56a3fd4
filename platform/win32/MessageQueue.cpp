#include "platform/win32/MessageQueue.h"

#include <windows.h>

namespace talvo {

void AnswerSentMessages()
{
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

void AnswerSentMessagesAndRepaint()
{
    AnswerSentMessages();
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_QS_PAINT)) {
        DispatchMessageW(&message);
    }
    // Painting a long log takes a while; what was sent meanwhile is answered before the caller
    // goes on.
    AnswerSentMessages();
}

std::int64_t PerformanceTicks()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

std::int64_t PerformanceTicksPerSecond()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

}  // namespace talvo
