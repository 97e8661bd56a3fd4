#include "location/InstallFolder.h"

namespace talvo {

bool IsValidInstallFolder(OsServices& os, const std::string& folder)
{
    return os.fileExists(folder + "\\talvo.exe");
}

}  // namespace talvo
