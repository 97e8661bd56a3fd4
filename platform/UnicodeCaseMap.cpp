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

namespace {

// Paths are mostly ASCII, and every path of a long script comes here: its letters map as the table
// maps "a" and "A", each of a-z alike and each of A-Z alike, without a search of the table.
struct AsciiShifts {
    explicit AsciiShifts(const CaseTable& table)
            : small(MapCase(table, 'a') - U'a'), capital(MapCase(table, 'A') - U'A')
    {}
    void map(char* begin, char* end) const
    {
        for (char* at = begin; at != end; ++at) {
            if (*at >= 'a' && *at <= 'z') {
                *at = static_cast<char>(*at + small);
            } else if (*at >= 'A' && *at <= 'Z') {
                *at = static_cast<char>(*at + capital);
            }
        }
    }
    char32_t small;
    char32_t capital;
};

bool IsAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

}  // namespace

std::string MapCaseText(const CaseTable& table, std::string_view text, FirstCharacter first)
{
    std::string out;
    out.reserve(text.size());
    const AsciiShifts ascii(table);
    bool keep = first == FirstCharacter::Kept;
    for (std::size_t at = 0; at < text.size();) {
        // A run of ASCII is written in one piece.
        const std::size_t asciiEnd = static_cast<std::size_t>(
            std::find_if_not(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), IsAscii) - text.begin());
        if (asciiEnd > at) {
            const std::size_t written = out.size();
            out.append(text, at, asciiEnd - at);
            ascii.map(out.data() + written + (keep ? 1 : 0), out.data() + out.size());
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

bool MapAsciiCaseInPlace(const CaseTable& table, std::string& text)
{
    if (!std::all_of(text.begin(), text.end(), IsAscii)) {
        return false;
    }
    AsciiShifts(table).map(text.data(), text.data() + text.size());
    return true;
}

}  // namespace talvo
