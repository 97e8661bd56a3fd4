#include <algorithm>

#include "platform/UnicodeCaseTable.h"
#include "platform/Utf8.h"

namespace talvo {

char32_t MapCase(const CaseTable& table, char32_t code)
{
    if (code > 0xFFFF) {
        return code;
    }
    const CaseRun* end = table.runs + table.size;
    // The last run that starts at or before the code.
    const CaseRun* run =
        std::upper_bound(table.runs, end, code, [](char32_t c, const CaseRun& r) { return c < r.first; });
    if (run == table.runs) {
        return code;
    }
    --run;
    if (code > run->last || (code - run->first) % run->stride != 0) {
        return code;
    }
    return (code + run->delta) & 0xFFFF;
}

std::string MapCaseText(const CaseTable& table, std::string_view text, FirstCharacter first)
{
    std::string out;
    out.reserve(text.size());
    // Paths are mostly ASCII, and every path of a long script comes here: its letters map as the
    // table maps "a" and "A", each of a-z alike and each of A-Z alike, without a search of the
    // table, and a run of them is written in one piece.
    const char32_t smallShift = MapCase(table, 'a') - U'a';
    const char32_t capitalShift = MapCase(table, 'A') - U'A';
    bool keep = first == FirstCharacter::Kept;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t asciiEnd = at;
        while (asciiEnd < text.size() && static_cast<unsigned char>(text[asciiEnd]) < 0x80) {
            ++asciiEnd;
        }
        if (asciiEnd > at) {
            const std::size_t written = out.size();
            out.append(text, at, asciiEnd - at);
            for (std::size_t i = written + (keep ? 1 : 0); i < out.size(); ++i) {
                const char byte = out[i];
                if (byte >= 'a' && byte <= 'z') {
                    out[i] = static_cast<char>(byte + smallShift);
                } else if (byte >= 'A' && byte <= 'Z') {
                    out[i] = static_cast<char>(byte + capitalShift);
                }
            }
            keep = false;
            at = asciiEnd;
            continue;
        }
        const auto character = DecodeUtf8(text, at, LoneSurrogates::Kept);
        if (!character) {
            out += text[at++];
            continue;
        }
        AppendUtf8(out, keep ? character->code : MapCase(table, character->code));
        keep = false;
        at += character->length;
    }
    return out;
}

}  // namespace talvo
