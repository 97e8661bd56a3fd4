#pragma once

#include <windows.h>

#include "handlers/FormLayout.h"

namespace talvo {

// The DPI of the monitor `window` is on. Windows before 10 (1607) cannot tell a window's own DPI:
// there every window has the screen's.
int WindowDpi(HWND window);

// The outer size of a window of `style` and `exStyle`, without a menu, whose client area is
// `client` at `dpi`: the frame grows with the DPI too.
SIZE OuterSizeForClient(ClientSize client, DWORD style, DWORD exStyle, int dpi);

}  // namespace talvo
