#pragma once

#include <utility>

namespace talvo {

// Owns one handle and releases it with `Release`; moving hands the handle over, copying is not
// possible, so no handle is released twice or dropped.
template <typename Handle, auto Release>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, Handle{});
        }
        return *this;
    }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }

    void reset()
    {
        if (handle_ != Handle{}) {
            Release(handle_);
            handle_ = Handle{};
        }
    }

private:
    Handle handle_{};
};

}  // namespace talvo
