/*
 * Maps letter case through a sorted table of runs. The text function decodes one character at a
 * time, looks it up by binary search and encodes the result again.
 */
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
    // Inside a run only the codes a whole number of strides from its first one map; with stride 2
    // every second code is left alone.
    if (code > run->last || (code - run->first) % run->stride != 0) {
        return code;
    }
    // The mask makes the 16-bit delta work as a negative one: a difference of -32 is held as
    // 0xFFE0, so 0x61 gives 0x10041 and then 0x41.
    return (code + run->delta) & 0xFFFF;
}

std::string MapCaseText(const CaseTable& table, std::string_view text, FirstCharacter first)
{
    std::string out;
    out.reserve(text.size());
    bool keep = first == FirstCharacter::Kept;
    for (std::size_t at = 0; at < text.size();) {
        const auto character = DecodeUtf8(text, at, LoneSurrogates::Kept);
        if (!character) {
            // An undecodable byte is copied alone and leaves `keep` set, so it does not count as
            // the first character.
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
