#include "platform/LogText.h"

#include <cstddef>

namespace talvo {

std::string ShownInLog(const std::string& text)
{
    constexpr std::size_t kShownLength = 200;
    std::string shown = text.substr(0, kShownLength);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = '?';
        }
    }
    if (text.size() > kShownLength) {
        shown += "…";
    }
    return shown;
}

}  // namespace talvo
