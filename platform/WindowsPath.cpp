#include "platform/WindowsPath.h"

namespace talvo {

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
            while (end > start && (path[end - 1] == '.' || path[end - 1] == ' ')) {
                --end;
            }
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
