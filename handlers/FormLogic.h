#pragma once

#include <optional>
#include <string>

#include "install/InstallationRun.h"
#include "platform/OsServices.h"
#include "platform/WindowOperations.h"

namespace talvo {

// What the main window's handlers do, free of window code. The window passes its operations and
// its own `InstallPath`, which a folder choice during a pump may change while a run goes on.

// FormShow: the detected folder, then the notes.
void OnFormShow(OsServices& os, WindowOperations& window, std::string& InstallPath);

// BitBtn1Click: the file types, then the installation run. A registry error from the registration
// ends the click before the run begins.
RunResult OnStartClick(OsServices& os, WindowOperations& window, std::string& InstallPath);

// The end of a run after which the program ends, as the user closed the window during it: the
// record says so, and a run that had failures or was aborted gives the text of the box that shows
// its result before the window goes (caption "Talvo", warning icon); none after a clean run.
std::optional<std::string> OnEndAfterRun(OsServices& os, const RunResult& result);

}  // namespace talvo
