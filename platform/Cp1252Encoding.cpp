// The way from UTF-8 back to Windows-1252, which only TalvoCheck takes: a file of its own, so that
// the installer does not carry it.
#include <algorithm>

#include "platform/Utf8.h"

namespace talvo {

bool HasHighBytes(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::optional<char> UnicodeToCp1252(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<char>(code);
    }
    for (unsigned i = 0; i < 32; ++i) {
        if (kCp1252HighBlock[i] == code) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<Utf8Character> character = DecodeUtf8(text, i);
        const std::optional<char> byte = character ? UnicodeToCp1252(character->code) : std::nullopt;
        if (!byte) {
            return std::nullopt;
        }
        out += *byte;
        i += character->length;
    }
    return out;
}

}  // namespace talvo
