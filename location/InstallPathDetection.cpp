#include "location/InstallPathDetection.h"

#include <initializer_list>

#include "location/InstallFolder.h"
#include "platform/LogText.h"
#include "platform/Registry.h"

namespace talvo {

namespace {

const std::initializer_list<const char*> kUninstallKeyPath = {
    "Software", "microsoft", "windows", "currentversion", "uninstall", "Talvo - Der Zugsimulator_is1"};
const char* const kAppPathValue = "Inno Setup: App Path";

// Read access is enough here and the only access a standard account is granted below
// HKEY_LOCAL_MACHINE; asking for full access made the entry look missing for such accounts.
std::string ReadUninstallEntry(OsServices& os)
{
    TRegistry registry(os, kLocalMachine, RegistryAccess::Read);
    for (const char* key : kUninstallKeyPath) {
        if (!registry.OpenKey(key, false)) {
            return {};
        }
    }
    return registry.ReadString(kAppPathValue);
}

}  // namespace

void DetectInstallPath(OsServices& os, WindowOperations& window, std::string& InstallPath)
{
    InstallPath.clear();
    InstallPath = ReadUninstallEntry(os);

    window.logLine("");
    window.logLine("Aus der Registry ermittelter Installationspfad: " + ShownInLog(InstallPath));
    window.logLine("");

    if (IsValidInstallFolder(os, InstallPath)) {
        window.enableStart(true);
        window.logLine("Drücken Sie \"Start\"");
    } else {
        ReportInstallFolderNotFound(window);
    }
}

}  // namespace talvo
