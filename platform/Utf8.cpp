#include "platform/Utf8.h"

namespace talvo {

const char32_t kCp1252HighBlock[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

namespace {

char32_t Cp1252ToUnicode(unsigned char byte)
{
    // The table starts at byte 0x80: that byte takes entry 0, 0x20AC, while 0xE4 lies outside the
    // block and stays 0xE4.
    return byte >= 0x80 && byte <= 0x9F ? kCp1252HighBlock[byte - 0x80] : byte;
}

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::size_t Utf8SequenceLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    // C0 and C1 could only begin overlong forms of ASCII; F5 and above, codes beyond U+10FFFF.
    return byte < 0x80 ? 1 : byte < 0xC2 ? 0 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : byte < 0xF5 ? 4 : 0;
}

// `at` must lie inside the text, because the lead byte is read before any length is checked.
std::optional<Utf8Character> DecodeUtf8(std::string_view text, std::size_t at, LoneSurrogates surrogates)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = Utf8SequenceLength(text[at]);
    if (length == 0 || at + length > text.size()) {
        return std::nullopt;
    }
    // The shift leaves just the payload bits of the lead byte. For E2 82 AC the mask is 0x0F and
    // the code grows from 0x2 over 0x82 to 0x20AC.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const char next = text[at + k];
        if (!IsContinuation(next)) {
            return std::nullopt;
        }
        code = (code << 6) | (static_cast<unsigned char>(next) & 0x3F);
    }
    // The smallest code that needs each length, indexed by that length. E0 80 80 decodes to 0,
    // below 0x800, and is refused as overlong; F4 90 80 80 gives 0x110000 and fails the upper
    // limit.
    constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < kShortest[length] || code > 0x10FFFF || (surrogate && surrogates == LoneSurrogates::Refused)) {
        return std::nullopt;
    }
    return Utf8Character{code, length};
}

// Does no checking of its own: a surrogate half such as 0xD800 becomes ED A0 80, which lets kept
// halves survive decoding and encoding.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text) {
        count += IsContinuation(c) ? 0 : 1;
    }
    return count;
}

bool HasMoreCharactersThan(std::string_view text, std::size_t count)
{
    std::size_t seen = 0;
    for (const char c : text) {
        if (!IsContinuation(c) && ++seen > count) {
            return true;
        }
    }
    return false;
}

// A character beyond the Basic Multilingual Plane takes two units, a pair of surrogates.
std::size_t Utf16Length(std::string_view text)
{
    // Without branches, which lets the compiler count many bytes at once: every path is measured.
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        units += static_cast<std::size_t>(!IsContinuation(c)) + static_cast<std::size_t>(byte >= 0xF0);
    }
    return units;
}

std::string_view LeadingCharacters(std::string_view text, std::size_t characters)
{
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size(); ++end) {
        // Stops at the lead byte after the wanted characters, so the last one keeps its
        // continuation bytes. For "äb" and 1 the loop ends at offset 2. `seen` advances on lead
        // bytes only, and a shorter text is returned whole.
        if (!IsContinuation(text[end]) && seen++ == characters) {
            break;
        }
    }
    return text.substr(0, end);
}

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    // Only an estimate: a high byte grows to two or three bytes, and the string reallocates if
    // there are many.
    out.reserve(text.size() + text.size() / 8);
    std::size_t done = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            // `done` is the first byte not yet copied, so the ASCII run before a high byte goes
            // over in one piece, empty when two high bytes are adjacent.
            out.append(text, done, i - done);
            AppendUtf8(out, Cp1252ToUnicode(byte));
            done = i + 1;
        }
    }
    out.append(text, done, std::string_view::npos);
    return out;
}

}  // namespace talvo
