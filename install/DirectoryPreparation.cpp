#include "install/DirectoryPreparation.h"

#include "platform/PlatformErrors.h"

namespace talvo {

void PrepareDirectories(OsServices& os, const std::string& folderPart)
{
    for (std::string::size_type i = 0; i + 1 < folderPart.size(); ++i) {
        if (folderPart[i + 1] != '\\') {
            continue;
        }
        const std::string prefix = folderPart.substr(0, i + 1);
        if (os.directoryExists(prefix)) {
            continue;
        }
        try {
            os.createDirectory(prefix);
        } catch (const InOutError&) {
            // A folder that cannot be created makes the copy into it fail, which the run ignores too.
        }
    }
}

}  // namespace talvo
