#include "tools/talvocheck/ScriptFacts.h"

#include <cstdio>

#include "tools/talvocheck/Cp1252.h"

namespace talvo::check {

namespace {

constexpr char kCtrlZ = '\x1A';

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Checks UTF-8 a byte at a time, so that a file is read in pieces.
class Utf8Check {
public:
    void add(unsigned char byte)
    {
        if (!valid_) {
            return;
        }
        if (pending_ > 0) {
            valid_ = (byte & 0xC0) == 0x80;
            --pending_;
            return;
        }
        if (byte < 0x80) {
            return;
        }
        high_ = true;
        pending_ = (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
        valid_ = pending_ > 0 && byte >= 0xC2 && byte <= 0xF4;
    }
    bool validWithHighCharacters() const { return valid_ && pending_ == 0 && high_; }

private:
    bool valid_ = true;
    bool high_ = false;
    int pending_ = 0;
};

}  // namespace

ScriptFacts ScanScript(ByteSource& script)
{
    ScriptFacts facts;
    Utf8Check utf8;
    std::uint64_t offset = 0;
    std::string piece;  // the first line after the Ctrl-Z that is not blank
    bool pieceHasText = false;
    const auto endPiece = [&] {
        if (pieceHasText) {
            if (facts.linesAfterCtrlZ == 0) {
                facts.firstLineAfterCtrlZ = piece;
            }
            ++facts.linesAfterCtrlZ;
        }
        piece.clear();
        pieceHasText = false;
    };
    char buffer[64 * 1024];
    while (const std::size_t count = script.read(buffer, sizeof buffer)) {
        for (std::size_t i = 0; i < count; ++i, ++offset) {
            const char c = buffer[i];
            if (facts.start.size() < 4) {
                facts.start += c;
            }
            if (facts.ctrlZAt) {
                if (c == '\r' || c == '\n') {
                    endPiece();
                } else if (c != kCtrlZ) {
                    pieceHasText = pieceHasText || !IsBlank(c);
                    if (facts.linesAfterCtrlZ == 0) {
                        piece += c;
                    }
                }
                continue;
            }
            if (c == kCtrlZ) {
                facts.ctrlZAt = offset;
                continue;
            }
            facts.hasCr = facts.hasCr || c == '\r';
            utf8.add(static_cast<unsigned char>(c));
        }
    }
    if (facts.ctrlZAt) {
        endPiece();
    }
    facts.utf8BOM = facts.start.compare(0, 3, "\xEF\xBB\xBF") == 0;
    facts.savedAsUtf8 = utf8.validWithHighCharacters();
    return facts;
}

std::optional<std::string> Utf8AsCp1252Shown(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<Utf8Character> character = DecodeUtf8(text, i);
        if (!character) {
            return std::nullopt;
        }
        if (const std::optional<char> byte = UnicodeToCp1252(character->code)) {
            out += *byte;
        } else {
            char shown[16];
            std::snprintf(shown, sizeof shown, "<U+%04X>", static_cast<unsigned>(character->code));
            out += shown;
        }
        i += character->length;
    }
    return out;
}

}  // namespace talvo::check
