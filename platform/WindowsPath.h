#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

// A path's components as Windows resolves them: "\" and "/" both separate, empty and "."
// components drop out, ".." removes the component before it but never the first one (the
// drive), and the last component loses its trailing blanks and dots ("a.txt. " names a.txt)
// unless a separator follows it. Used wherever a path must be compared or looked up outside
// Windows.
std::vector<std::string> SplitWindowsPath(const std::string& path);

// A name as Windows takes it: without its trailing blanks and dots ("a.txt. " names a.txt).
std::string_view WithoutTrailingBlanksAndDots(std::string_view name);

// The longest path the system's file functions take without the long-path prefix (MAX_PATH
// without its NUL), and the shorter one for creating a folder, which must leave room for an 8.3
// name inside it, both in PathLength's units. Longer paths fail with kNameTooLong before the file
// system is asked.
constexpr std::size_t kMaxFilePath = 259;
constexpr std::size_t kMaxFolderPath = 247;
constexpr int kNameTooLong = 206;

// The length Windows measures a path by: its UTF-16 units, two for a character beyond the Basic
// Multilingual Plane.
std::size_t PathLength(std::string_view path);

// True for a path of a file or a program that is longer than Windows allows: the file functions
// refuse it, and the shell's launch call crashes on one of about 970 characters instead.
bool TooLongForWindows(const std::string& path);

}  // namespace talvo
