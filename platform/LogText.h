#pragma once

#include <string>

namespace talvo {

// An entry or a path as a log line shows it: at most its first 200 characters, then "…", and
// each byte below 0x20 as "?". A script line can be megabytes long, and the log control's cost
// grows with the square of a line's length; a NUL byte would end the control's text there.
std::string ShownInLog(const std::string& text);

}  // namespace talvo
