#pragma once

#include <string>

#include "platform/OsServices.h"
#include "platform/WindowOperations.h"

namespace talvo {

// What the main window's handlers do, free of window code. The window passes its operations and
// its own `InstallPath`, which a folder choice during a pump may change while a run goes on.

// FormShow: the detected folder, then the notes.
void OnFormShow(OsServices& os, WindowOperations& window, std::string& InstallPath);

// BitBtn1Click: the file types, then the installation run. A registry error from the registration
// ends the click before the run begins. True when the run reached its end (see RunInstallation).
bool OnStartClick(OsServices& os, WindowOperations& window, std::string& InstallPath);

}  // namespace talvo
