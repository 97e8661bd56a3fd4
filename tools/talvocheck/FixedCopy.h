#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace talvo::check {

// A script as the installer wants it: CR LF line ends, Windows-1252 text (converted from UTF-8 or
// UTF-16 where the file is saved so), no byte-order mark; nothing else changed.
struct FixedScript {
    std::string bytes;
    // A character of a UTF-8 or UTF-16 file that Windows-1252 cannot hold, or a UTF-16 file that
    // is no valid UTF-16: nothing can be written then.
    struct Refusal {
        std::int64_t line;
        char32_t character;
        bool invalidUtf16 = false;
    };
    std::optional<Refusal> refusal;
};

FixedScript FixScript(const std::string& bytes);

}  // namespace talvo::check
