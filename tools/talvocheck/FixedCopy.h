#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace talvo::check {

// A script as the installer wants it: CR LF line ends, Windows-1252 text (converted from UTF-8 or
// UTF-16 where the file is saved so), no byte-order mark; nothing else changed.
struct FixedScript {
    std::string bytes;
    // A character of a UTF-8 or UTF-16 file that Windows-1252 cannot hold, a UTF-16 file that is
    // no valid UTF-16, or a file whose encoding cannot be converted whole (UTF-32, a UTF-8
    // byte-order mark before UTF-16 or before bytes that are no UTF-8): nothing can be written then.
    struct Refusal {
        std::int64_t line;
        char32_t character;
        bool invalidUtf16 = false;
        const char* unconvertible = nullptr;  // what the file is then, for the message
    };
    std::optional<Refusal> refusal;
};

FixedScript FixScript(const std::string& bytes);

}  // namespace talvo::check
