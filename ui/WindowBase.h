#pragma once

#include <windows.h>

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/win32/Utf16.h"
#include "ui/ErrorBox.h"
#include "ui/WindowClass.h"

namespace talvo {

// The base of the program's windows: `Derived` passes itself and provides
// `LRESULT handleMessage(UINT, WPARAM, LPARAM)`, whose cases call its small onXxx handlers.
//
// One window procedure serves every class. The object arrives in CREATESTRUCT at WM_NCCREATE
// (messages come before WM_CREATE), is kept in GWLP_USERDATA and let go at WM_NCDESTROY; outside
// that span the system's default handling answers. No exception may unwind into the system's
// code: one that ends a handler is shown in the platform's default error box over the window,
// and the program goes on with its message loop.
template <typename Derived>
class WindowBase {
public:
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    HWND handle() const { return handle_; }

protected:
    explicit WindowBase(std::string applicationTitle) : applicationTitle_(std::move(applicationTitle)) {}

    // The object is let go first: once `Derived` is gone, no message may reach it.
    ~WindowBase()
    {
        if (handle_ != nullptr) {
            SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
            DestroyWindow(handle_);
        }
    }

    // Registers the class once per process and creates the window; raises std::runtime_error
    // when the system refuses.
    void createWindow(HINSTANCE instance, const wchar_t* className, HBRUSH background, DWORD exStyle,
                      const std::string& caption, DWORD style, int left, int top, int width, int height, HWND owner)
    {
        RegisterWindowClass(instance, className, &WindowBase::windowProc, background);
        CreateWindowExW(exStyle, className, WideText(caption).c_str(), style, left, top, width, height, owner, nullptr,
                        instance, static_cast<WindowBase*>(this));
        if (handle_ == nullptr) {
            throw std::runtime_error("Fenster konnte nicht erzeugt werden");
        }
    }

    // Destroys the window while `Derived` still lives, for a class whose handlers or controls
    // need its members to the end.
    void destroyWindow() noexcept
    {
        if (handle_ != nullptr) {
            DestroyWindow(handle_);
        }
    }

    void showHandlerError(const std::exception_ptr& error) noexcept
    {
        ShowDefaultErrorBox(handle_, applicationTitle_, error);
    }

    const std::string& applicationTitle() const { return applicationTitle_; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        WindowBase* self = nullptr;
        if (message == WM_NCCREATE) {
            self = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            self->handle_ = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        } else {
            self = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            if (self != nullptr && message == WM_NCDESTROY) {
                SetWindowLongPtrW(window, GWLP_USERDATA, 0);
                self->handle_ = nullptr;
                self = nullptr;
            }
        }
        if (self == nullptr) {
            return DefWindowProcW(window, message, wParam, lParam);
        }
        try {
            return static_cast<Derived*>(self)->handleMessage(message, wParam, lParam);
        } catch (...) {
            self->showHandlerError(std::current_exception());
            return 0;
        }
    }

    HWND handle_ = nullptr;
    std::string applicationTitle_;
};

}  // namespace talvo
