/*
 * Registers a window class on first use and throws when the system refuses.
 */
#include "ui/WindowClass.h"

#include <stdexcept>

namespace talvo {

void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HBRUSH background)
{
    WNDCLASSEXW windowClass{};
    // A name already registered for this instance keeps its existing procedure and background;
    // those passed in a later call are ignored.
    if (GetClassInfoExW(instance, name, &windowClass)) {
        return;
    }
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    if (RegisterClassExW(&windowClass) == 0) {
        throw std::runtime_error("Fensterklasse konnte nicht registriert werden");
    }
}

}  // namespace talvo
