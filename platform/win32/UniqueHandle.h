#pragma once

#include <utility>

namespace talvo {

// Owns one Win32 handle and releases it with `Close` when it goes. Move-only; an empty owner holds
// `Invalid`. Every handle the platform code opens lives in one of these.
template <typename Handle, auto Close, Handle Invalid = Handle{}>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Invalid)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, Invalid);
        }
        return *this;
    }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Invalid; }

private:
    void reset()
    {
        if (handle_ != Invalid) {
            Close(std::exchange(handle_, Invalid));
        }
    }

    Handle handle_ = Invalid;
};

}  // namespace talvo
