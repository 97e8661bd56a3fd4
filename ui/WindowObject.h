#pragma once

#include <windows.h>

namespace talvo {

// The object behind one of the program's windows, for its window procedure. The object arrives
// in CREATESTRUCT at WM_NCCREATE (messages come before WM_CREATE), is kept in GWLP_USERDATA with
// its handle member set, and is let go at WM_NCDESTROY; no object for messages outside that span.
template <typename T, HWND T::*Handle>
T* WindowObject(HWND window, UINT message, LPARAM lParam) noexcept
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<T*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->*Handle = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        return self;
    }
    auto* self = reinterpret_cast<T*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self != nullptr && message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->*Handle = nullptr;
        return nullptr;
    }
    return self;
}

}  // namespace talvo
