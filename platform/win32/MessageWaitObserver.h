#pragma once

namespace talvo {

// Told by the operating-system services when one of their operations is about to let the thread
// answer messages sent to its windows, and when it has stopped: the window can then show what it
// holds back and keep its handlers from running inside the operation.
class MessageWaitObserver {
public:
    virtual void messageWaitBegins() noexcept = 0;
    virtual void messageWaitEnds() noexcept = 0;

protected:
    ~MessageWaitObserver() = default;
};

}  // namespace talvo
