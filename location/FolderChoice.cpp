#include "location/FolderChoice.h"

#include "location/InstallFolder.h"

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
        window.logLine("Installationspfad: " + InstallPath);
        window.logLine("");
        window.logLine("Drücken Sie \"Start\"");
    } else {
        window.logLine("");
        window.logLine("Korrektes Talvo-Verzeichnis konnte nicht ermittelt werden. Wählen Sie das Verzeichnis manuell aus!");
        window.logLine("");
        window.enableStart(false);
    }
}

}  // namespace talvo
