#include "platform/LogText.h"

#include <cstddef>

#include "platform/Utf8.h"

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

}  // namespace talvo
