#pragma once

#include <windows.h>

#include <string>

#include "ui/WindowBase.h"

namespace talvo {

// The application's own window, as the window toolkit keeps one: never seen itself (no size), it
// carries the application title and owns the main window, so the task bar button and the task
// switcher show the title while the main window keeps its own caption. It stands for the
// application on the task bar: the system hides the owned main window while this one is minimised
// and shows it again when it is restored; activating it activates the main window, and closing it
// closes the main window.
class ApplicationWindow : public WindowBase<ApplicationWindow> {
public:
    ApplicationWindow(HINSTANCE instance, const std::string& title);
    ~ApplicationWindow();

    // The window the task bar button stands for; it must be owned by this one.
    void setMainWindow(HWND mainWindow) { mainWindow_ = mainWindow; }
    // Puts the task bar button up without taking the activation from the main window.
    void show();

private:
    friend class WindowBase<ApplicationWindow>;

    // Nothing here throws: the handlers call the system only.
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void onActivate(WPARAM state) noexcept;
    void onHandOnActivation() noexcept;
    void onClose() noexcept;
    void activateMainWindow() noexcept;
    bool mainWindowAlive() const noexcept;

    HWND mainWindow_ = nullptr;
};

}  // namespace talvo
