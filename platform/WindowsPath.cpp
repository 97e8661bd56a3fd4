#include "platform/WindowsPath.h"

#include "platform/Utf8.h"

namespace talvo {

std::string_view WithoutTrailingBlanksAndDots(std::string_view name)
{
    const std::size_t kept = name.find_last_not_of(". ");
    return name.substr(0, kept == std::string_view::npos ? 0 : kept + 1);
}

std::size_t PathLength(std::string_view path)
{
    return Utf16Length(path);
}

bool TooLongForWindows(const std::string& path)
{
    return PathLength(path) > kMaxFilePath;
}

std::vector<std::string> SplitWindowsPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = path.find_first_of("\\/", start);
        const bool last = found == std::string::npos;
        const std::size_t stop = last ? path.size() : found;
        std::size_t end = stop;
        const std::size_t length = stop - start;
        const bool dot = length == 1 && path[start] == '.';
        const bool dotDot = length == 2 && path.compare(start, 2, "..") == 0;
        if (last && !dot && !dotDot) {
            end = start + WithoutTrailingBlanksAndDots(std::string_view(path).substr(start, length)).size();
        }
        if (dotDot) {
            if (parts.size() > 1) {
                parts.pop_back();
            }
        } else if (end > start && !dot) {
            parts.emplace_back(path, start, end - start);
        }
        if (last) {
            return parts;
        }
        start = stop + 1;
    }
}

}  // namespace talvo
