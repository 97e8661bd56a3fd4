#pragma once

#include <string>
#include <string_view>

namespace talvo {

// The lines that begin the sections, compared byte for byte.
constexpr std::string_view kUpdatesMarker = "[Updates]";
constexpr std::string_view kAddOnsMarker = "[Add-Ons]";
constexpr std::string_view kDeleteMarker = "[Delete]";

enum class UpdateEntryKind { None, Program, UpdatePackage, File };

// The kind of an update-section line (UTF-8): none for 3 characters or fewer, otherwise by its
// last three characters, upper-cased in ASCII only.
UpdateEntryKind ClassifyUpdateEntry(const std::string& line);

// The text after the last "\" or ":".
std::string FileNamePart(const std::string& path);
// The text up to and including the last "\" or ":".
std::string FolderPart(const std::string& path);

// Why an entry must not be joined to its folder.
enum class EntryFault {
    None,
    // A byte that no Windows name holds: one below 0x20 (the system's text ends at a NUL, so
    // "keep.dat<NUL>.old" would name keep.dat), or one of < > " | ? * (wildcards among them).
    ForbiddenByte,
    // It would reach outside its folder: a ".." component, split at "\" and "/", both separators to
    // Windows; a leading "\" or "/"; a ":" anywhere (drive letters, alternate data streams).
    LeavesFolder,
    // A component names a device.
    Device,
};
EntryFault FaultOf(const std::string& entry);
bool IsUnsafeEntry(const std::string& entry);

// True for a path component that Windows takes for a device, whatever follows it: CON, PRN, AUX,
// NUL, COM1-COM9, LPT1-LPT9 (and with the superscript digits 1 to 3), CONIN$ or CONOUT$ as the name before the first
// dot, in any letter case, trailing blanks and dots dropped.
bool NamesADevice(std::string_view component);
// True when any component of the path, split at "\" and "/", names a device.
bool HasDeviceComponent(const std::string& path);

}  // namespace talvo
