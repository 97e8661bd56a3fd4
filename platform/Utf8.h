#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace talvo {

// Text inside the program is UTF-8. A name that the system holds with half of a surrogate pair
// alone (Windows allows it) is kept in the generalised form, that half encoded as a character of
// its own, so that it goes back to the system as exactly the same name.

// What an editor writes at the start of a file it saves as UTF-8.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// True when the text holds a byte above 0x7F: Windows-1252 letters, or UTF-8 sequences.
bool HasHighBytes(std::string_view text);

struct Utf8Character {
    char32_t code;
    std::size_t length;  // in bytes
};
enum class LoneSurrogates { Refused, Kept };
// The one UTF-8 decoder. The character that starts at `at`; none for a sequence that is no valid
// UTF-8: a stray or missing continuation byte, an overlong form (C1 81 for "A"), a code above
// U+10FFFF, or a surrogate half (ED A0 80) unless such halves are kept.
std::optional<Utf8Character> DecodeUtf8(std::string_view text, std::size_t at,
                                        LoneSurrogates surrogates = LoneSurrogates::Refused);
// The length of the sequence that `lead` begins; 0 for a byte that begins none.
std::size_t Utf8SequenceLength(char lead);
void AppendUtf8(std::string& out, char32_t code);

// Characters of a UTF-8 text, and the UTF-16 units that Windows counts for it.
std::size_t CharacterCount(std::string_view text);
// True when the text holds more than `count` characters, counted no further than that.
bool HasMoreCharactersThan(std::string_view text, std::size_t count);
std::size_t Utf16Length(std::string_view text);
// The first `characters` characters, never part of one.
std::string_view LeadingCharacters(std::string_view text, std::size_t characters);

// Unicode for the Windows-1252 bytes 0x80 to 0x9F; the other bytes are their own code.
extern const char32_t kCp1252HighBlock[32];

// The script's Windows-1252 bytes as UTF-8. The five bytes the code page leaves unassigned become
// the C1 controls of the same number, as Windows' own conversion does, so every byte has a
// character and the way back is exact.
std::string Cp1252ToUtf8(std::string_view text);
// The way back, for TalvoCheck (Cp1252Encoding.cpp). No value when the text is no valid UTF-8 or
// holds a character that Windows-1252 lacks.
std::optional<std::string> Utf8ToCp1252(std::string_view text);
// The Windows-1252 byte of a character, when the code page has it.
std::optional<char> UnicodeToCp1252(char32_t code);

}  // namespace talvo
