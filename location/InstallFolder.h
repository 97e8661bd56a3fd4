#pragma once

#include <string>

#include "platform/OsServices.h"
#include "platform/WindowOperations.h"

namespace talvo {

// A folder is a valid installation folder when it holds the main executable as a file.
bool IsValidInstallFolder(OsServices& os, const std::string& folder);

// Asks the user to choose the folder by hand and disables Start.
void ReportInstallFolderNotFound(WindowOperations& window);

}  // namespace talvo
