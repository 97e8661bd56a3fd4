#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace talvo::check {

// The installer's texts are Windows-1252 bytes; reports for pipelines and Linux terminals are UTF-8.
std::string Cp1252ToUtf8(const std::string& text);
// No value when the text is no valid UTF-8 or holds a character that Windows-1252 lacks.
std::optional<std::string> Utf8ToCp1252(const std::string& text);

// The Windows-1252 byte of a character, when the code page has it.
std::optional<char> UnicodeToCp1252(char32_t code);

struct Utf8Character {
    char32_t code;
    std::size_t length;  // in bytes
};
// The UTF-8 character that starts at `at`; none for a sequence that is no valid UTF-8.
std::optional<Utf8Character> DecodeUtf8(const std::string& text, std::size_t at);

}  // namespace talvo::check
