#include "handlers/FormLogic.h"

#include "install/InstallationRun.h"
#include "location/InstallPathDetection.h"
#include "registration/FileTypes.h"

namespace talvo {

namespace {

const char* const kNotes[] = {
    "--------------------------------",
    "Hinweis: Unter Windows 98/ME kann es zu einem E/A-Fehler kommen",
    "In diesem Fall bitte:",
    "- Ein temporäres Verzeichnis (z.B. C:\\TalvoInst) auf der Festplatte anlegen",
    "- Die CD komplett in das Verzeichnis kopieren",
    "- TalvoInstall.exe von der Festplatte aus starten",
    "- Nach der Installation kann das temporäre Verzeichnis gelöscht werden",
    "--------------------------------",
    "",
};

}  // namespace

void OnFormShow(OsServices& os, WindowOperations& window, std::string& InstallPath)
{
    DetectInstallPath(os, window, InstallPath);
    for (const char* line : kNotes) {
        window.logLine(line);
    }
}

bool OnStartClick(OsServices& os, WindowOperations& window, std::string& InstallPath)
{
    window.setProgressPosition(0);
    RegisterFileTypes(os, InstallPath);
    return RunInstallation(os, window, InstallPath);
}

}  // namespace talvo
