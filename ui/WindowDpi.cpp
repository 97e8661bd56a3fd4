#include "ui/WindowDpi.h"

#include "platform/win32/Win32Handles.h"

namespace talvo {

namespace {

// Looked up when first needed: the program also starts on Windows that lack them.
template <typename Function>
Function UserFunction(const char* name)
{
    HMODULE user = GetModuleHandleW(L"user32.dll");
    if (user == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

int ScreenDpi()
{
    const UniqueWindowDc screen(GetDC(nullptr), ReleaseWindowDc{nullptr});
    const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int WindowDpi(HWND window)
{
    static const auto getDpiForWindow = UserFunction<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi != 0) {
            return static_cast<int>(dpi);
        }
    }
    return ScreenDpi();
}

SIZE OuterSizeForClient(ClientSize client, DWORD style, DWORD exStyle, int dpi)
{
    static const auto adjustForDpi = UserFunction<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT outer{0, 0, client.width, client.height};
    if (adjustForDpi != nullptr) {
        adjustForDpi(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi));
    } else {
        AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    }
    return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

}  // namespace talvo
