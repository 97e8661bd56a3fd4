#pragma once

#include <string>

namespace talvo {

enum class UpdateEntryKind { None, Program, UpdatePackage, File };

// The kind of an update-section line: none for 3 characters or fewer, otherwise by its last
// three characters, upper-cased in ASCII only.
UpdateEntryKind ClassifyUpdateEntry(const std::string& line);

// The text after the last "\" or ":".
std::string FileNamePart(const std::string& path);
// The text up to and including the last "\" or ":".
std::string FolderPart(const std::string& path);

// True for an entry that would reach outside the folder it is joined to: a ".." component
// (split at "\" and "/", both separators to Windows), a leading "\" or "/", or a ":" anywhere
// (drive letters, alternate data streams).
bool LeavesItsFolder(const std::string& entry);

}  // namespace talvo
