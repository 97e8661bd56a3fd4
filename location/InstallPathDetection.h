#pragma once

#include <string>

#include "platform/OsServices.h"
#include "platform/WindowOperations.h"

namespace talvo {

// Reads the installation folder from the product's uninstall entry into `InstallPath`, logs it and
// enables Start only when the folder holds the main executable. A value of a type other than a
// string raises RegistryError before anything is logged.
void DetectInstallPath(OsServices& os, WindowOperations& window, std::string& InstallPath);

}  // namespace talvo
