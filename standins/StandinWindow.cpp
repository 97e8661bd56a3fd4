#include "StandinWindow.h"

#include <windows.h>

#include "platform/win32/Utf16.h"

namespace talvo::standins {

namespace {

constexpr const wchar_t* kClassName = L"TalvoStandinWindow";
constexpr UINT_PTR kCloseTimer = 1;

// Calls nothing that can throw, so no exception can unwind into the system's caller.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    switch (message) {
    case WM_TIMER:
        if (wParam == kCloseTimer) {
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool registerWindowClass(HINSTANCE instance)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

void showWindowFor(const char* title, const std::string& text, unsigned milliseconds)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registerWindowClass(instance)) {
        return;
    }
    // The window owns itself: it is destroyed by its timer or by the user, and its text control
    // goes with it, so no handle is left to close here.
    const HWND window = CreateWindowExW(0, kClassName, WideText(title).c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        CW_USEDEFAULT, CW_USEDEFAULT, 460, 140, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return;
    }
    CreateWindowExW(0, L"STATIC", WideText(text).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 16, 16, 420, 60, window,
                    nullptr, instance, nullptr);
    // A window that could not arm its timer would stay for ever and hold up whoever waits for it.
    if (SetTimer(window, kCloseTimer, milliseconds, nullptr) == 0) {
        DestroyWindow(window);
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace talvo::standins
