#include "tools/talvocheck/FixedCopy.h"

#include "platform/Utf8.h"
#include "tools/talvocheck/ScriptFacts.h"

namespace talvo::check {

namespace {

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

}  // namespace

FixedScript FixScript(const std::string& bytes)
{
    std::string text = bytes.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0 ? bytes.substr(kUtf8Bom.size()) : bytes;
    // Valid UTF-8 with characters above 0x7F is an editor's UTF-8; anything else is ANSI already.
    if (HasHighBytes(text) && Utf8AsCp1252Shown(text)) {
        FixedScript converted = FromUtf8(text);
        if (converted.refusal) {
            return converted;
        }
        text = std::move(converted.bytes);
    }
    return {WithCrLf(text), std::nullopt};
}

}  // namespace talvo::check
