/*
 * Translates the installer's line numbers and byte offsets into the editor's lines and columns.
 * Each added line that contains LFs raises a running total, which applies from the next line on; a
 * place inside a line also counts the LFs before it. Lines must be added in ascending order before
 * they are asked about.
 */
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
    // A line added again is skipped, or its LFs would count twice.
    if (line <= lastAdded_) {
        return;
    }
    lastAdded_ = line;
    const auto lfs = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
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
    // The search starts before the offset, so an LF at the offset itself still belongs to the line
    // it ends. In "ab\ncd", offset 4 finds the LF at 2 and gives the next editor line, column 2.
    const std::size_t lastLf = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const bool afterLf = lastLf != std::string::npos && lastLf < offset;
    std::size_t from = afterLf ? lastLf + 1 : 0;
    if (!afterLf && line == 1) {
        // An offset within the byte-order mark is held to column 1.
        from = std::min(offset, from + bomLength_);
    }
    // An ä saved as UTF-8 arrives as two decoded characters; turned back into its two bytes it
    // counts once.
    const std::string_view before(text.data() + from, offset - from);
    // The reader's text is Windows-1252 decoded: the file's own bytes come back exactly.
    const std::string counted = savedAsUtf8_ ? Utf8ToCp1252(before).value_or(std::string(before)) : std::string(before);
    const auto characters = static_cast<std::int64_t>(std::count_if(counted.begin(), counted.end(), StartsCharacter));
    const auto lfs =
        static_cast<std::int64_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(from), '\n'));
    return Place{line, editorLineOf(line) + lfs, characters + 1, {}};
}

}  // namespace talvo::check
