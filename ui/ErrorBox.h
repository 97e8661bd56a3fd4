#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace talvo {

// The application's title, taken from the running executable's name.
std::string ProcessApplicationTitle();

// The platform's default error box for an error that ended a handler: its message with the full
// stop rule, captioned with the application title, error icon, OK button. Never throws, so it can
// stand at a callback boundary.
void ShowDefaultErrorBox(HWND owner, const std::string& applicationTitle, const std::exception_ptr& error) noexcept;

}  // namespace talvo
