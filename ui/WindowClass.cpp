#include "ui/WindowClass.h"

#include <stdexcept>

namespace talvo {

void RegisterWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure, HBRUSH background)
{
    WNDCLASSEXA windowClass{};
    if (GetClassInfoExA(instance, name, &windowClass)) {
        return;
    }
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    if (RegisterClassExA(&windowClass) == 0) {
        throw std::runtime_error("Fensterklasse konnte nicht registriert werden");
    }
}

}  // namespace talvo
