/*
 * Applies the path rules to plain text, without asking any file system. Both length tests rest on
 * Utf16Units, since the limits count UTF-16 units and not bytes. CopyTemporaryFile and
 * IsCopyTemporaryFile build and recognise one name pattern from the same constants, so a generated
 * name is recognised.
 */
#include "tests/fake/WindowsRules.h"

namespace talvo::testing {

std::size_t Utf16Units(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Only lead bytes count; continuation bytes (0x80 to 0xBF) add nothing. One character each
        // of one, two and four bytes makes 7 bytes but 1 + 1 + 2 = 4 units.
        if (byte >= 0xF0) {
            units += 2;
        } else if (byte < 0x80 || byte >= 0xC0) {
            units += 1;
        }
    }
    return units;
}

bool FilePathTooLong(std::string_view path)
{
    return Utf16Units(path) > WindowsRule::kLongestFilePath;
}

bool FolderPathTooLong(std::string_view path)
{
    return Utf16Units(path) > WindowsRule::kLongestFolderPath;
}

std::vector<std::string> ResolvedParts(std::string_view path)
{
    std::vector<std::string> parts;
    std::string_view rest = path;
    while (true) {
        const std::size_t end = rest.find_first_of(WindowsRule::kSeparators);
        const bool last = end == std::string_view::npos;
        std::string_view part = rest.substr(0, end);
        // Compared before the trimming below, which would reduce a final ".." to nothing.
        if (part == "..") {
            // The first part stays: "C:\..\a" gives "C:" and "a".
            if (parts.size() > 1) {
                parts.pop_back();
            }
        } else if (part != ".") {
            if (last) {
                // "b. ." becomes "b"; a part of nothing but dots and blanks becomes empty and is
                // dropped.
                const std::size_t kept = part.find_last_not_of(WindowsRule::kDroppedAtTheEnd);
                part = part.substr(0, kept == std::string_view::npos ? 0 : kept + 1);
            }
            if (!part.empty()) {
                parts.emplace_back(part);
            }
        }
        if (last) {
            return parts;
        }
        // After a final separator the empty rest is the last part, so "a.\" keeps its dot.
        rest.remove_prefix(end + 1);
    }
}

bool IsCopyTemporaryFile(std::string_view name)
{
    const auto sameLetters = [](std::string_view text, std::string_view lower) {
        if (text.size() != lower.size()) {
            return false;
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
            if (c != lower[i]) {
                return false;
            }
        }
        return true;
    };
    const std::size_t prefix = WindowsRule::kCopyPrefix.size();
    const std::size_t digits = WindowsRule::kCopyHexDigits;
    // The length comes first: substr throws when it starts past the end of a shorter name.
    if (name.size() != prefix + digits + WindowsRule::kCopySuffix.size() ||
        !sameLetters(name.substr(0, prefix), WindowsRule::kCopyPrefix) ||
        !sameLetters(name.substr(prefix + digits), WindowsRule::kCopySuffix)) {
        return false;
    }
    for (const char c : name.substr(prefix, digits)) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) {
            return false;
        }
    }
    return true;
}

std::string CopyTemporaryFile(unsigned number)
{
    std::string digits;
    // Takes the lowest digit first and puts each in front: 0x3A7 gives "03A7". Higher bits are
    // lost, so 0x10000 gives "0000".
    for (std::size_t i = 0; i < WindowsRule::kCopyHexDigits; ++i, number >>= 4) {
        digits.insert(digits.begin(), "0123456789ABCDEF"[number & 0xFu]);
    }
    return std::string(WindowsRule::kCopyPrefix) + digits + std::string(WindowsRule::kCopySuffix);
}

}  // namespace talvo::testing
