#include "tools/talvocheck/FixedCopy.h"

#include "platform/Utf8.h"
#include "tools/talvocheck/ScriptFacts.h"

namespace talvo::check {

namespace {

// UTF-16 text after its byte-order mark (FF FE little-endian, FE FF big-endian) as UTF-8; none for
// bytes that are no such text (an odd length, a surrogate without its partner).
std::optional<std::string> Utf16ToUtf8(const std::string& bytes)
{
    const bool bigEndian = bytes.compare(0, 2, "\xFE\xFF") == 0;
    if ((bytes.size() % 2) != 0 || bytes.size() < 2) {
        return std::nullopt;
    }
    const auto unit = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string out;
    for (std::size_t at = 2; at < bytes.size(); at += 2) {
        char32_t code = unit(at);
        if (code >= 0xDC00 && code <= 0xDFFF) {
            return std::nullopt;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (at + 3 >= bytes.size() || unit(at + 2) < 0xDC00 || unit(at + 2) > 0xDFFF) {
                return std::nullopt;
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        }
        AppendUtf8(out, code);
    }
    return out;
}

// Every line end (CR LF, a CR or an LF on its own) as CR LF.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// Converts character by character, to find the line of one the code page lacks. The text is
// valid UTF-8.
FixedScript FromUtf8(const std::string& text)
{
    FixedScript fixed;
    std::int64_t line = 1;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character character = *DecodeUtf8(text, i);
        const std::optional<char> byte = UnicodeToCp1252(character.code);
        if (!byte) {
            fixed.refusal = FixedScript::Refusal{line, character.code};
            return fixed;
        }
        if (*byte == '\n' || (*byte == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
        }
        fixed.bytes += *byte;
        i += character.length;
    }
    return fixed;
}

// What a file is whose encoding no copy can carry over whole; none for one that can be converted.
const char* Unconvertible(const std::string& bytes)
{
    if (bytes.compare(0, 4, std::string("\xFF\xFE\0\0", 4)) == 0 ||
        bytes.compare(0, 4, std::string("\0\0\xFE\xFF", 4)) == 0) {
        return "UTF-32, which this copy does not convert";
    }
    if (bytes.compare(0, kUtf8Bom.size(), kUtf8Bom) != 0) {
        return nullptr;
    }
    const std::string rest = bytes.substr(kUtf8Bom.size());
    if (StartsAsUtf16(rest)) {
        return "a UTF-8 byte-order mark followed by UTF-16 or UTF-32, two encodings in one file";
    }
    if (!Utf8AsCp1252Shown(rest)) {
        return "a UTF-8 byte-order mark followed by bytes that are no UTF-8";
    }
    return nullptr;
}

}  // namespace

FixedScript FixScript(const std::string& bytes)
{
    if (const char* what = Unconvertible(bytes)) {
        return {{}, FixedScript::Refusal{0, 0, false, what}};
    }
    std::string text = bytes.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0 ? bytes.substr(kUtf8Bom.size()) : bytes;
    bool utf8 = false;
    if (StartsAsUtf16(bytes)) {
        const std::optional<std::string> decoded = Utf16ToUtf8(bytes);
        if (!decoded) {
            return {{}, FixedScript::Refusal{0, 0, true}};
        }
        text = *decoded;
        utf8 = true;
    }
    // Valid UTF-8 with characters above 0x7F is an editor's UTF-8; anything else is ANSI already.
    if (utf8 || (HasHighBytes(text) && Utf8AsCp1252Shown(text))) {
        FixedScript converted = FromUtf8(text);
        if (converted.refusal) {
            return converted;
        }
        text = std::move(converted.bytes);
    }
    return {WithCrLf(text), std::nullopt};
}

}  // namespace talvo::check
