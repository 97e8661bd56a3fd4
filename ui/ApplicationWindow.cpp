#include "ui/ApplicationWindow.h"

namespace talvo {

namespace {

const wchar_t* const kWindowClass = L"TApplication";

// Activation is handed on to the main window once the activating message is over: changing the
// active window from inside WM_ACTIVATE would fight the activation still under way.
constexpr UINT kHandOnActivation = WM_APP + 1;

}  // namespace

ApplicationWindow::ApplicationWindow(HINSTANCE instance, const std::string& title) : WindowBase(title)
{
    // Unowned and no tool window, so it has the task bar button; the system menu and the minimise
    // box give that button its menu. With no size it is never seen, and it sits at the screen's
    // centre so that the minimise and restore animations run from there.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
    createWindow(instance, kWindowClass, nullptr, 0, title, style, GetSystemMetrics(SM_CXSCREEN) / 2,
                 GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr);
}

ApplicationWindow::~ApplicationWindow()
{
    destroyWindow();
}

void ApplicationWindow::show()
{
    ShowWindow(handle(), SW_SHOWNA);
}

LRESULT ApplicationWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    switch (message) {
    case WM_ACTIVATE: onActivate(wParam); break;
    case kHandOnActivation: onHandOnActivation(); return 0;
    case WM_CLOSE: onClose(); return 0;
    default: break;
    }
    return DefWindowProcW(handle(), message, wParam, lParam);
}

// Activated through its task bar button or the task switcher, or restored from there; a restore
// may activate it before it has left the minimised state.
void ApplicationWindow::onActivate(WPARAM state) noexcept
{
    if (LOWORD(state) != WA_INACTIVE) {
        PostMessageW(handle(), kHandOnActivation, 0, 0);
    }
}

void ApplicationWindow::onHandOnActivation() noexcept
{
    if (GetActiveWindow() == handle() && !IsIconic(handle())) {
        activateMainWindow();
    }
}

// While a modal box or the folder dialog is open over the main window, the main window cannot be
// closed; the box comes to the front instead.
void ApplicationWindow::onClose() noexcept
{
    if (!mainWindowAlive()) {
        return;
    }
    if (IsWindowEnabled(mainWindow_)) {
        SendMessageW(mainWindow_, WM_CLOSE, 0, 0);
    } else {
        activateMainWindow();
    }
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
