/*
 * Converts text between Windows-1252 and UTF-8, one character at a time by way of its Unicode
 * number. Both directions share the table of the bytes 0x80 to 0x9F, read by index one way and
 * searched the other; the remaining bytes equal their Unicode numbers. Towards UTF-8 every byte
 * has a result, while the way back gives up the whole text at the first character it cannot
 * convert.
 */
#include "tools/talvocheck/Cp1252.h"

#include <algorithm>
#include <cstdint>

namespace talvo::check {

namespace {

// Unicode for the bytes 0x80 to 0x9F; the five bytes Windows-1252 leaves unassigned map to the
// C1 controls of the same number, as Windows' own conversion does.
constexpr char32_t kHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t ToUnicode(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

// Three bytes are enough for what ToUnicode returns, at most 0x2122. The euro sign, byte 0x80,
// becomes 0x20AC and is written as E2 82 AC.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

bool HasHighBytes(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::string Cp1252ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    // The first byte not yet copied: runs of ASCII go over in one piece, and only high bytes are
    // converted singly.
    std::size_t done = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            out.append(text, done, i - done);
            AppendUtf8(out, ToUnicode(byte));
            done = i + 1;
        }
    }
    out.append(text, done, std::string::npos);
    return out;
}

std::optional<char> UnicodeToCp1252(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<char>(code);
    }
    // A code from 0x80 to 0x9F is found only if its byte is unassigned: 0x81 gives 0x81, but 0x85
    // gives none, since that byte stands for 0x2026.
    for (unsigned i = 0; i < 32; ++i) {
        if (kHighControls[i] == code) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::size_t Utf8SequenceLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    // C0 and C1 could only begin overlong forms of ASCII; F5 and above, codes beyond U+10FFFF.
    return byte < 0x80 ? 1 : byte < 0xC2 ? 0 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : byte < 0xF5 ? 4 : 0;
}

std::optional<Utf8Character> DecodeUtf8(const std::string& text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = Utf8SequenceLength(text[at]);
    // Also covers `at` equal to the text's size: the null read there has length 1, which reaches
    // past the end.
    if (length == 0 || at + length > text.size()) {
        return std::nullopt;
    }
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // The least code that needs each length, indexed by length. E0 80 80 decodes to 0, below
    // 0x800, and is refused; F4 90 80 80 gives 0x110000, past the last code.
    constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < kShortest[length] || surrogate || code > 0x10FFFF) {
        return std::nullopt;
    }
    return Utf8Character{code, length};
}

std::optional<std::string> Utf8ToCp1252(const std::string& text)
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

}  // namespace talvo::check
