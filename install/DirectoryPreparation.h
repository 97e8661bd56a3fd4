#pragma once

#include <string>
#include <vector>

#include "platform/OsServices.h"

namespace talvo {

// Ensures every directory on the way to `folderPart` (a path ending in a separator or ":"): each
// prefix that a separator ("\" or "/") follows is created when no directory of that name exists.
// Failures are ignored. Returns the directories it created, outermost first.
std::vector<std::string> PrepareDirectories(OsServices& os, const std::string& folderPart);

// Removes directories that PrepareDirectories created, innermost first, as long as they are empty.
void RemoveCreatedDirectories(OsServices& os, const std::vector<std::string>& created);

}  // namespace talvo
