#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace talvo::check {

// What an editor writes at the start of a file it saves as UTF-8.
inline const std::string kUtf8Bom = "\xEF\xBB\xBF";

// True when the text holds a byte above 0x7F: Windows-1252 letters, or UTF-8 sequences.
bool HasHighBytes(const std::string& text);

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
// The one UTF-8 decoder of the check, the report and the corrected copy. The UTF-8 character that
// starts at `at`; none for a sequence that is no valid UTF-8: a stray or missing continuation
// byte, an overlong form (C1 81 for "A"), a surrogate (ED A0 80) or a code above U+10FFFF.
std::optional<Utf8Character> DecodeUtf8(const std::string& text, std::size_t at);
// The length of the sequence that `lead` begins; 0 for a byte that begins none.
std::size_t Utf8SequenceLength(char lead);

}  // namespace talvo::check
