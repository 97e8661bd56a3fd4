#pragma once

#include <cstdint>

namespace talvo {

// Messages sent to the thread's windows, by the system and by other programs, are answered and
// the windows repainted; posted messages, timers and input stay in the queue for the next pump.
void AnswerSentMessagesAndRepaint();
// The same without the repainting, which costs a window with a long log much more than answering.
void AnswerSentMessages();

// The performance counter, not the tick count: under load Wine updates the tick count late.
std::int64_t PerformanceTicks();
std::int64_t PerformanceTicksPerSecond();

}  // namespace talvo
