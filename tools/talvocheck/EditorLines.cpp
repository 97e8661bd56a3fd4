#include "tools/talvocheck/EditorLines.h"

#include <algorithm>

#include "platform/Utf8.h"

namespace talvo::check {

namespace {

bool StartsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

}  // namespace

void EditorLines::add(std::int64_t line, const std::string& text)
{
    if (line <= lastAdded_) {
        return;
    }
    lastAdded_ = line;
    // The reader's line follows the CR that ended the one before, the LF of a CR LF taken with it.
    EditorLineEnds ends;
    const auto lfs =
        static_cast<std::int64_t>(std::count_if(text.begin(), text.end(), [&](char c) { return ends.ends(c); }));
    if (lfs > 0) {
        const std::int64_t before = shifts_.empty() ? 0 : shifts_.back().second;
        shifts_.emplace_back(line + 1, before + lfs);
    }
}

std::int64_t EditorLines::editorLineOf(std::int64_t line) const
{
    const auto after = std::upper_bound(shifts_.begin(), shifts_.end(), line,
                                        [](std::int64_t number, const auto& shift) { return number < shift.first; });
    return line + (after == shifts_.begin() ? 0 : std::prev(after)->second);
}

Place EditorLines::placeIn(std::int64_t line, const std::string& text, std::size_t offset) const
{
    offset = std::min(offset, text.size());
    // The editor's line that holds the offset begins after the last line end before it.
    EditorLineEnds ends;
    std::int64_t lfs = 0;
    std::size_t from = 0;
    for (std::size_t at = 0; at < offset; ++at) {
        if (ends.ends(text[at])) {
            ++lfs;
            from = at + 1;
        }
    }
    if (lfs == 0 && line == 1) {
        from = std::min(offset, from + bomLength_);
    }
    const std::string_view before(text.data() + from, offset - from);
    // The reader's text is Windows-1252 decoded: the file's own bytes come back exactly.
    const std::string counted = savedAsUtf8_ ? Utf8ToCp1252(before).value_or(std::string(before)) : std::string(before);
    const auto characters = static_cast<std::int64_t>(std::count_if(counted.begin(), counted.end(), StartsCharacter));
    return Place{line, editorLineOf(line) + lfs, characters + 1, {}};
}

}  // namespace talvo::check
