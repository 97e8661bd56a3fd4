#pragma once

#include <optional>
#include <string>

namespace talvo::check {

// The installer's texts are Windows-1252 bytes; reports for pipelines and Linux terminals are UTF-8.
std::string Cp1252ToUtf8(const std::string& text);
// No value when the text is no valid UTF-8 or holds a character that Windows-1252 lacks.
std::optional<std::string> Utf8ToCp1252(const std::string& text);

// The program's own literals are UTF-8 in a native build and Windows-1252 in the Windows build
// (-fexec-charset); this turns a text made of the installer's literals into Windows-1252.
std::string LiteralToCp1252(const std::string& text);

}  // namespace talvo::check
