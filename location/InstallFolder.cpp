/*
 * Judges a folder by a single file in it, and answers a failed search with log lines and a
 * disabled Start.
 */
#include "location/InstallFolder.h"

namespace talvo {

bool IsValidInstallFolder(OsServices& os, const std::string& folder)
{
    return os.fileExists(folder + "\\talvo.exe");
}

void ReportInstallFolderNotFound(WindowOperations& window)
{
    window.logLine("");
    window.logLine(
        "Korrektes Talvo-Verzeichnis konnte nicht ermittelt werden. Wählen Sie das Verzeichnis manuell aus!");
    window.logLine("");
    window.enableStart(false);
}

}  // namespace talvo
