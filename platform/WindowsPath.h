#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

// Windows takes "\" and "/" alike as the separator of a path's components.
constexpr bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}
constexpr std::string_view kPathSeparators = "\\/";

// A path's components as Windows resolves them: "\" and "/" both separate, empty and "."
// components drop out, ".." removes the component before it but never the first one (the
// drive), and the last component loses its trailing blanks and dots ("a.txt. " names a.txt)
// unless a separator follows it. Used wherever a path must be compared or looked up outside
// Windows.
std::vector<std::string> SplitWindowsPath(const std::string& path);
// The same components in one string, each followed by a backslash: two paths that Windows takes
// for one give the same string, without a list of parts to make.
std::string JoinedWindowsPath(const std::string& path);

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

// True for a path component that Windows takes for a device, whatever follows it: CON, PRN, AUX,
// NUL, COM1-COM9, LPT1-LPT9 (and with the superscript digits 1 to 3), CONIN$ or CONOUT$ as the
// name before the first dot, in any letter case, trailing blanks and dots dropped.
bool NamesADevice(std::string_view component);
// True when any component of the path names a device.
bool HasDeviceComponent(const std::string& path);

// Why a relative name must not be joined to its folder.
enum class EntryFault {
    None,
    // A byte that no Windows name holds: one below 0x20 (the system's text ends at a NUL, so
    // "keep.dat<NUL>.old" would name keep.dat), or one of < > " | ? * (wildcards among them).
    ForbiddenByte,
    // It would reach outside its folder: a ".." component, a leading separator, a ":" anywhere
    // (drive letters, alternate data streams).
    LeavesFolder,
    // A component names a device.
    Device,
};
// The first fault of a name relative to a folder, None when Windows reads it as a file inside it.
EntryFault FaultOf(const std::string& relativeName);

}  // namespace talvo
