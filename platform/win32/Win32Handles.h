#pragma once

#include <windows.h>

#include "platform/UniqueHandle.h"

namespace talvo {

// Owners of kernel handles. CreateFileW and FindFirstFileW report failure as INVALID_HANDLE_VALUE,
// not null: callers test for it before they hand a handle to its owner.
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseHandle>;
using UniqueFind = UniqueHandle<HANDLE, FindClose>;
using UniqueKey = UniqueHandle<HKEY, RegCloseKey>;
using UniqueFont = UniqueHandle<HFONT, DeleteObject>;
// The argument array of CommandLineToArgvW.
using UniqueArguments = UniqueHandle<LPWSTR*, LocalFree>;

// A device context from GetDC goes back to the window it came from (null: the screen's).
struct ReleaseWindowDc {
    HWND window = nullptr;
    void operator()(HDC dc) const noexcept { ReleaseDC(window, dc); }
};
using UniqueWindowDc = HandleOwner<HDC, ReleaseWindowDc>;

}  // namespace talvo
