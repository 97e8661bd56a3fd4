#include "handlers/FormLogic.h"

#include "install/InstallationRun.h"
#include "install/RunRecord.h"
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

RunResult OnStartClick(OsServices& os, WindowOperations& window, std::string& InstallPath)
{
    window.setProgressPosition(0);
    RegisterFileTypes(os, InstallPath);
    return RunInstallation(os, window, InstallPath);
}

// The last line the player saw before the window went would otherwise be whatever the run logged
// last, a failure line as likely as not, and the count of failures would never be seen. The window
// is going, so a record that cannot take the line has nowhere left to say so.
std::optional<std::string> OnEndAfterRun(OsServices& os, const RunResult& result)
{
    if (!result.recordPath.empty()) {
        AppendToRecord(os, result.recordPath, "Beendet nach Schließen während der Installation");
    }
    if (!result.reachedEnd || result.clean) {
        return std::nullopt;
    }
    std::string text = result.lastLogLine;
    if (!result.recordPath.empty()) {
        text += "\n\nEinzelheiten stehen in " + result.recordPath + ".";
    }
    return text;
}

}  // namespace talvo
