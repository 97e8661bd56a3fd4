#include "location/FolderChoice.h"

#include "location/InstallFolder.h"
#include "platform/LogText.h"

namespace talvo {

void ChooseInstallFolder(OsServices& os, WindowOperations& window, FolderBrowser& browser, std::string& InstallPath)
{
    while (browser.Execute() && !IsValidInstallFolder(os, browser.directory())) {
        // Shown again, opening at the folder just rejected.
    }
    // After a cancel this is the folder confirmed last, valid or not, or the empty text.
    InstallPath = browser.directory();
    if (IsValidInstallFolder(os, InstallPath)) {
        window.enableStart(true);
        window.logLine("");
        window.logLine("Installationspfad: " + ShownInLog(InstallPath));
        window.logLine("");
        window.logLine("Drücken Sie \"Start\"");
    } else {
        ReportInstallFolderNotFound(window);
    }
}

}  // namespace talvo
