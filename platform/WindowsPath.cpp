#include "platform/WindowsPath.h"

namespace talvo {

std::vector<std::string> SplitWindowsPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    const auto finish = [&] {
        if (part == "..") {
            if (parts.size() > 1) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (char c : path) {
        if (c == '\\' || c == '/') {
            finish();
        } else {
            part += c;
        }
    }
    if (part != "." && part != "..") {
        part.erase(part.find_last_not_of(". ") + 1);
    }
    finish();
    return parts;
}

}  // namespace talvo
