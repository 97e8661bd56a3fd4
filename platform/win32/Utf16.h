#pragma once

#include <string>
#include <string_view>

namespace talvo {

// UTF-16 texts of the system's wide calls. A type of their own rather than WideString: the C++
// runtime keeps WideString whole in one piece of its library, which would add a sixth to the
// size of the program; this one takes only the functions used.
struct WideTraits : std::char_traits<wchar_t> {};
using WideString = std::basic_string<wchar_t, WideTraits>;
using WideView = std::basic_string_view<wchar_t, WideTraits>;

// The one conversion between the program's UTF-8 and the UTF-16 of the system's wide calls: every
// text handed to Windows or taken from it goes through here, never through a code page, so no
// character is replaced by a look-alike or a "?".
//
// A name from the system that holds half of a surrogate pair alone (Windows allows it in file
// names, registry keys and window texts) keeps that half in the generalised UTF-8 form and goes
// back as the same UTF-16: the program works on exactly the name the system gave.

// For names the system looks up (paths, registry keys and values, window titles): a text that is
// not UTF-8 would name something else, so it raises InOutError with the system's number for
// "no mapping for the Unicode character" (1113).
WideString WideName(std::string_view utf8);
// For texts that are only shown (the log, captions, boxes): a byte that is not UTF-8 is shown as
// U+FFFD.
WideString WideText(std::string_view utf8);
// From the system: every UTF-16 text, lone surrogate halves included, has its exact UTF-8 form.
std::string Utf8FromWide(WideView utf16);

}  // namespace talvo
