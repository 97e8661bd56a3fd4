#pragma once

#include <exception>
#include <string>

namespace talvo {

// The text of the platform's default error box for an error message: a full stop is appended
// when the last character's code lies above that of the full stop, so after a letter or digit
// but not after ".", " ", "'", "!", ")", "," or "-".
std::string DefaultErrorBoxText(const std::string& message);

// The message of an error that ended a handler; an error that is no standard exception has none
// of its own, so it gets a fixed text.
std::string ErrorMessageOf(const std::exception_ptr& error);

// The application's title: the executable's file name up to its first dot, every letter after
// the first in lower case ("C:\CD\TalvoInstall.exe" gives "Talvoinstall").
std::string ApplicationTitle(const std::string& modulePath);

}  // namespace talvo
