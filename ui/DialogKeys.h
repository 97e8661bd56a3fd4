#pragma once

#include <windows.h>

namespace talvo {

// Leaves Tab, Shift+Tab, Escape and Enter on `control` to the dialog navigation of its window.
// A multi-line edit asks for every key; on its own it would swallow Tab and answer Escape by
// posting WM_CLOSE to its parent, which would close the program.
void LeaveDialogKeysToNavigation(HWND control);

}  // namespace talvo
