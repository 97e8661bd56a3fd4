/*
 * Ties a Windows handle's lifetime to a C++ object, so that leaving scope releases it. A traits
 * type supplies the handle type, the value that means empty and the closing call; the template
 * does the rest. Destructor and move assignment both release through one private function.
 */
#pragma once

#include <windows.h>

#include <utility>

namespace talvo::standins {

// Owns one OS handle and closes it once; move-only, so a handle never has two owners.
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    // Takes over the handle: the caller must not close it afterwards.
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { close(); }

    // The source is left empty, so its destructor closes nothing.
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Traits::invalid())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        // Without this check, a self-move would close the handle still in use.
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, Traits::invalid());
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle get() const noexcept { return handle_; }
    // Compares with the traits' own marker: a null handle counts as held under FileHandleTraits,
    // but as empty under KernelHandleTraits.
    explicit operator bool() const noexcept { return handle_ != Traits::invalid(); }

private:
    void close() noexcept
    {
        if (*this) {
            Traits::close(handle_);
        }
        handle_ = Traits::invalid();
    }

    Handle handle_ = Traits::invalid();
};

// CreateFile reports failure with INVALID_HANDLE_VALUE, not with a null handle.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(Handle handle) noexcept { CloseHandle(handle); }
};

// Process and thread handles are null on failure.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle handle) noexcept { CloseHandle(handle); }
};

// Registry keys are released with RegCloseKey, not CloseHandle.
struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle handle) noexcept { RegCloseKey(handle); }
};

using UniqueFile = UniqueHandle<FileHandleTraits>;
using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueKey = UniqueHandle<RegistryKeyTraits>;

}  // namespace talvo::standins
