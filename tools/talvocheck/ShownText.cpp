#include "tools/talvocheck/ShownText.h"

#include <algorithm>
#include <cstdio>

#include "platform/Utf8.h"

namespace talvo::check {

namespace {
constexpr std::size_t kShownCharacters = 100;
}  // namespace

void AppendShown(std::string& out, const std::string& text)
{
    out += '"';
    // Characters, never part of one.
    const std::size_t shown = LeadingCharacters(text, kShownCharacters).size();
    // Runs of printable characters go in one piece; most of a line is such a run.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != 0x7F) {
            continue;
        }
        out.append(text, plain, i - plain);
        plain = i + 1;
        if (c == '\n') {
            out += "<LF>";
        } else if (c == '\t') {
            out += "<TAB>";
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        }
    }
    out.append(text, plain, shown - plain);
    out += '"';
    if (shown < text.size()) {
        out += "... (" + std::to_string(CharacterCount(text)) + " characters)";
    }
}

std::string Shown(const std::string& text)
{
    std::string out;
    AppendShown(out, text);
    return out;
}

}  // namespace talvo::check
