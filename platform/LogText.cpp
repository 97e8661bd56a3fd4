#include "platform/LogText.h"

#include <cstddef>

#include "platform/Utf8.h"
#include "platform/WindowsPath.h"

namespace talvo {

std::string ShownInLog(const std::string& text)
{
    constexpr std::size_t kShownLength = 200;
    // Characters, never part of one.
    std::string shown(LeadingCharacters(text, kShownLength));
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = '?';
        }
    }
    if (shown.size() < text.size()) {
        shown += "…";
    }
    return shown;
}

std::string ShortenedPath(const std::string& path, std::size_t width)
{
    const std::size_t length = CharacterCount(path);
    if (length <= width || width < 3) {
        return path;
    }
    const std::string_view ellipsis = "…";
    const std::string_view text = path;
    // A folder's path keeps its last folder's name, with the final separator.
    const std::size_t nameEnd = text.find_last_not_of(kPathSeparators);
    const std::size_t nameStart =
        nameEnd == std::string_view::npos ? std::string_view::npos : text.find_last_of(kPathSeparators, nameEnd);
    const std::string_view name = nameStart == std::string_view::npos ? text : text.substr(nameStart);
    const std::size_t nameLength = CharacterCount(name);
    // The file name with its separator stays whole when it leaves room for a start worth seeing.
    constexpr std::size_t kShortestStart = 3;
    if (nameStart != std::string_view::npos && nameLength + 1 + kShortestStart <= width) {
        std::string_view start = LeadingCharacters(text, width - 1 - nameLength);
        // The start ends after a whole folder where it can.
        const std::size_t lastSeparator = start.find_last_of(kPathSeparators);
        if (lastSeparator != std::string_view::npos && lastSeparator > 0) {
            start = start.substr(0, lastSeparator + 1);
        }
        return std::string(start) + std::string(ellipsis) + std::string(name);
    }
    const std::size_t startLength = (width - 1) / 2;
    const std::size_t endLength = width - 1 - startLength;
    const std::string_view end = text.substr(LeadingCharacters(text, length - endLength).size());
    return std::string(LeadingCharacters(text, startLength)) + std::string(ellipsis) + std::string(end);
}

}  // namespace talvo
