#pragma once

#include <string>

namespace talvo {

// A folder and a name relative to it, joined with one "\" and not normalised.
std::string JoinPath(const std::string& folder, const std::string& name);

// The text after the last separator ("\" or "/", as Windows reads both) or ":".
std::string FileNamePart(const std::string& path);
// The text up to and including the last separator or ":".
std::string FolderPart(const std::string& path);

}  // namespace talvo
