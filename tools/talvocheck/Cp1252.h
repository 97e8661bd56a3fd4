#pragma once

#include <optional>
#include <string>

namespace talvo::check {

// The installer's texts are Windows-1252 bytes; reports for pipelines and Linux terminals are UTF-8.
std::string Cp1252ToUtf8(const std::string& text);
// No value when the text is no valid UTF-8 or holds a character that Windows-1252 lacks.
std::optional<std::string> Utf8ToCp1252(const std::string& text);

// Upper-cases a Windows-1252 text the way Windows compares file names: ASCII and the accented
// Latin letters, Š, Œ, Ž and ÿ included.
std::string FoldCase(const std::string& text);

}  // namespace talvo::check
