/*
 * Converts text in both directions by walking it one character at a time. WideName and WideText
 * share Widen and differ only in what a malformed byte causes: an exception or U+FFFD. Surrogate
 * halves standing alone pass through both ways, so such a name survives the round trip.
 */
#include "platform/win32/Utf16.h"

#include <windows.h>

#include "platform/PlatformErrors.h"
#include "platform/Utf8.h"

namespace talvo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(WideString& out, char32_t code)
{
    // A lone surrogate half also lies below 0x10000 and goes out as it is.
    if (code < 0x10000) {
        out += static_cast<wchar_t>(code);
        return;
    }
    // U+1F600 leaves 0xF600 here: the upper bits, 0x3D, give 0xD83D and the low ten, 0x200, give
    // 0xDE00.
    code -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (code >> 10));
    out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
}

// What becomes of a byte that is no UTF-8: names refuse it, shown texts show U+FFFD in its place.
enum class NotUtf8 { Refused, Replaced };

WideString Widen(std::string_view utf8, NotUtf8 notUtf8)
{
    WideString out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            out += static_cast<wchar_t>(byte);
            ++at;
            continue;
        }
        const auto character = DecodeUtf8(utf8, at, LoneSurrogates::Kept);
        if (!character) {
            if (notUtf8 == NotUtf8::Refused) {
                throw InOutError(ERROR_NO_UNICODE_TRANSLATION);
            }
            out += static_cast<wchar_t>(kReplacement);
            // Only one byte is skipped, so a valid character right after it is still read.
            ++at;
            continue;
        }
        AppendUtf16(out, character->code);
        at += character->length;
    }
    return out;
}

}  // namespace

WideString WideName(std::string_view utf8)
{
    return Widen(utf8, NotUtf8::Refused);
}

WideString WideText(std::string_view utf8)
{
    return Widen(utf8, NotUtf8::Replaced);
}

std::string Utf8FromWide(WideView utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t at = 0; at < utf16.size(); ++at) {
        const char32_t unit = utf16[at];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // The bounds test comes first, as a high half at the end has no partner to read.
        if (high && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 && utf16[at + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[at + 1] - 0xDC00));
            ++at;
            continue;
        }
        // A lone half too: its generalised form goes back as the same unit.
        AppendUtf8(out, unit);
    }
    return out;
}

}  // namespace talvo
