#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talvo::testing {

// Windows' limits and name rules as the fake obeys them, written out here on their own: the
// product's rules are then checked against these (and against Wine), and a wrong rule in the
// product cannot move the fake with it.
struct WindowsRule {
    // MAX_PATH is 260 UTF-16 units with the terminating NUL: a file's path may have 259.
    static constexpr std::size_t kLongestFilePath = 259;
    // CreateDirectory leaves room for an 8.3 name (12 units) after the folder's path.
    static constexpr std::size_t kLongestFolderPath = 259 - 12;
    // The file functions' refusal of a longer path: ERROR_FILENAME_EXCED_RANGE.
    static constexpr int kPathTooLong = 206;
    // The separators, either of which Windows takes.
    static constexpr std::string_view kSeparators = "\\/";
    // What Windows drops from the end of a path's last part.
    static constexpr std::string_view kDroppedAtTheEnd = ". ";
    // The copy's temporary file beside its target: this prefix, four hex digits, this suffix, in
    // any letter case.
    static constexpr std::string_view kCopyPrefix = "~tlv";
    static constexpr std::size_t kCopyHexDigits = 4;
    static constexpr std::string_view kCopySuffix = ".tmp";
};

// The UTF-16 units of a UTF-8 text: one for each character, two beyond the Basic Multilingual
// Plane (whose UTF-8 takes four bytes).
std::size_t Utf16Units(std::string_view utf8);
bool FilePathTooLong(std::string_view path);
bool FolderPathTooLong(std::string_view path);
// The parts of a path as Windows resolves it: empty and "." parts drop out, ".." takes the part
// before it (never the drive), and the last part loses its trailing dots and blanks.
std::vector<std::string> ResolvedParts(std::string_view path);
bool IsCopyTemporaryFile(std::string_view name);
// The temporary file's name with this number's last four hex digits.
std::string CopyTemporaryFile(unsigned number);

}  // namespace talvo::testing
