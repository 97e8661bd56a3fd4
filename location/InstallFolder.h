#pragma once

#include <string>

#include "platform/OsServices.h"

namespace talvo {

// A folder is a valid installation folder when it holds the main executable as a file.
bool IsValidInstallFolder(OsServices& os, const std::string& folder);

}  // namespace talvo
