#pragma once

#include <string>

#include "platform/OsServices.h"

namespace talvo {

// Ensures every directory on the way to `folderPart` (a path ending in "\" or ":"): each prefix
// that a "\" follows is created when no directory of that name exists. Failures are ignored.
void PrepareDirectories(OsServices& os, const std::string& folderPart);

}  // namespace talvo
