#include "ui/ApplicationWindow.h"

#include <stdexcept>

#include "ui/WindowClass.h"
#include "ui/WindowObject.h"

namespace talvo {

namespace {

const char* const kWindowClass = "TApplication";

// Activation is handed on to the main window once the activating message is over: changing the
// active window from inside WM_ACTIVATE would fight the activation still under way.
constexpr UINT kHandOnActivation = WM_APP + 1;

}  // namespace

ApplicationWindow::ApplicationWindow(HINSTANCE instance, const std::string& title)
{
    RegisterWindowClass(instance, kWindowClass, &ApplicationWindow::windowProc, nullptr);
    // Unowned and no tool window, so it has the task bar button; the system menu and the minimise
    // box give that button its menu. With no size it is never seen, and it sits at the screen's
    // centre so that the minimise and restore animations run from there.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
    CreateWindowExA(0, kWindowClass, title.c_str(), style, GetSystemMetrics(SM_CXSCREEN) / 2,
                    GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr, instance, this);
    if (handle_ == nullptr) {
        throw std::runtime_error("Fenster konnte nicht erzeugt werden");
    }
}

ApplicationWindow::~ApplicationWindow()
{
    if (handle_ != nullptr) {
        DestroyWindow(handle_);
    }
}

void ApplicationWindow::show()
{
    ShowWindow(handle_, SW_SHOWNA);
}

// Nothing below throws: the handlers call the system only, and noexcept makes sure that no
// exception could ever unwind into the system's code.
LRESULT CALLBACK ApplicationWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* self = WindowObject<ApplicationWindow, &ApplicationWindow::handle_>(window, message, lParam);
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->handleMessage(message, wParam, lParam);
}

LRESULT ApplicationWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    switch (message) {
    case WM_ACTIVATE:
        // Activated through its task bar button or the task switcher, or restored from there; a
        // restore may activate it before it has left the minimised state.
        if (LOWORD(wParam) != WA_INACTIVE) {
            PostMessageA(handle_, kHandOnActivation, 0, 0);
        }
        break;
    case kHandOnActivation:
        if (GetActiveWindow() == handle_ && !IsIconic(handle_)) {
            activateMainWindow();
        }
        return 0;
    case WM_CLOSE:
        // While a modal box or the folder dialog is open over the main window, the main window
        // cannot be closed; the box comes to the front instead.
        if (mainWindowAlive()) {
            if (IsWindowEnabled(mainWindow_)) {
                SendMessageA(mainWindow_, WM_CLOSE, 0, 0);
            } else {
                activateMainWindow();
            }
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcA(handle_, message, wParam, lParam);
}

// The main window, or the box or dialog last active over it, which the main window then cannot be
// used without.
void ApplicationWindow::activateMainWindow() noexcept
{
    if (!mainWindowAlive()) {
        return;
    }
    HWND target = GetLastActivePopup(mainWindow_);
    if (target == nullptr || !IsWindowVisible(target) || !IsWindowEnabled(target)) {
        target = mainWindow_;
    }
    if (IsWindowVisible(target)) {
        SetActiveWindow(target);
    }
}

bool ApplicationWindow::mainWindowAlive() const noexcept
{
    return mainWindow_ != nullptr && IsWindow(mainWindow_);
}

}  // namespace talvo
