#pragma once

#include <windows.h>

namespace talvo {

// Registers one of the program's window classes, once per process: the standard icon and arrow
// cursor, and the given background (none: the window paints it). Raises std::runtime_error when
// the system refuses. The classes are Unicode: their windows take and give UTF-16 texts.
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HBRUSH background);

}  // namespace talvo
