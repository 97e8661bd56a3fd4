#pragma once

#include <windows.h>

#include <string>

namespace talvo {

// The size `text` takes on one line in `font`, measured on the screen of `window`.
SIZE TextExtent(HWND window, HFONT font, const std::string& text);

}  // namespace talvo
