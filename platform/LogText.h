#pragma once

#include <cstddef>
#include <string>

namespace talvo {

// An entry or a path as a log line shows it: at most its first 200 characters, then "…", and
// each byte below 0x20 as "?". A script line can be megabytes long, and the log control's cost
// grows with the square of a line's length; a NUL byte would end the control's text there.
std::string ShownInLog(const std::string& text);

// A path in at most `width` characters, cut in its middle where it is longer, so that its start
// and its file name stay in view: "C:\Spiele\Talvo\…\strecke150.str". A message box is as wide
// as its longest line, and one with long paths would reach beyond the screen.
std::string ShortenedPath(const std::string& path, std::size_t width);

}  // namespace talvo
