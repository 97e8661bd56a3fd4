#pragma once

#include <utility>

namespace talvo {

// Owns one handle and gives it to `Closer` when it goes or is replaced. Move-only; an empty owner
// holds `Invalid`. The closer is a function object: empty for most handles, or holding what the
// close call needs besides the handle (the services that opened a key, the window of a device
// context), which moves with the handle. Every handle, stream and allocation that the code opens
// lives in one of these.
template <typename Handle, typename Closer, Handle Invalid = Handle{}>
class HandleOwner {
public:
    HandleOwner() = default;
    explicit HandleOwner(Handle handle, Closer closer = Closer{}) : handle_(handle), closer_(std::move(closer)) {}
    ~HandleOwner() { reset(); }

    HandleOwner(const HandleOwner&) = delete;
    HandleOwner& operator=(const HandleOwner&) = delete;
    HandleOwner(HandleOwner&& other) noexcept
            : handle_(std::exchange(other.handle_, Invalid)), closer_(std::move(other.closer_))
    {}
    HandleOwner& operator=(HandleOwner&& other) noexcept
    {
        if (this != &other) {
            // The handle held now goes with the closer it came with.
            reset(std::exchange(other.handle_, Invalid));
            closer_ = std::move(other.closer_);
        }
        return *this;
    }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Invalid; }

    // Closes the handle held, if any, and holds `handle` instead.
    void reset(Handle handle = Invalid) noexcept
    {
        const Handle old = std::exchange(handle_, handle);
        if (old != Invalid) {
            closer_(old);
        }
    }

private:
    Handle handle_ = Invalid;
    Closer closer_{};
};

// A close function known when the program is built, called with the handle alone.
template <auto Close>
struct CloseWith {
    template <typename Handle>
    void operator()(Handle handle) const noexcept
    {
        Close(handle);
    }
};

template <typename Handle, auto Close, Handle Invalid = Handle{}>
using UniqueHandle = HandleOwner<Handle, CloseWith<Close>, Invalid>;

}  // namespace talvo
