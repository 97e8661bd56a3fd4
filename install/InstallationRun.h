#pragma once

#include <string>

#include "platform/OsServices.h"
#include "ui/WindowOperations.h"

namespace talvo {

// Carries out the script "data.txt" of the working directory against the installation folder.
// `InstallPath` is read afresh at every use: a folder choice made during one of the run's pumps
// counts for the steps after it. Failures to open or read the script raise InOutError.
void RunInstallation(OsServices& os, WindowOperations& window, const std::string& InstallPath);

}  // namespace talvo
