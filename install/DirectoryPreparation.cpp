#include "install/DirectoryPreparation.h"

#include "platform/PlatformErrors.h"
#include "platform/WindowsPath.h"

namespace talvo {

std::vector<std::string> PrepareDirectories(OsServices& os, const std::string& folderPart)
{
    std::vector<std::string> created;
    for (std::string::size_type i = 0; i + 1 < folderPart.size(); ++i) {
        if (!IsPathSeparator(folderPart[i + 1])) {
            continue;
        }
        std::string prefix = folderPart.substr(0, i + 1);
        if (os.directoryExists(prefix)) {
            continue;
        }
        try {
            os.createDirectory(prefix);
            created.push_back(std::move(prefix));
        } catch (const InOutError&) {
            // A folder that cannot be created makes the copy into it fail, which is reported.
        }
    }
    return created;
}

void RemoveCreatedDirectories(OsServices& os, const std::vector<std::string>& created)
{
    for (auto folder = created.rbegin(); folder != created.rend(); ++folder) {
        // The system removes only an empty directory: one that another program has filled
        // meanwhile stays, and so do those around it.
        if (!os.removeDirectory(*folder).ok()) {
            return;
        }
    }
}

}  // namespace talvo
