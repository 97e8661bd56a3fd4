#include "tools/talvocheck/CdImage.h"

namespace talvo::check {

// Windows reads a CD image itself: mounted, it is a drive whose names are exactly those that the
// installer will see on the burned disc, so this build checks the drive instead.
std::unique_ptr<FileTree> OpenCdImage(const std::string&, const std::string& typed)
{
    throw CdImageError{"\"" + typed +
                       "\" is a file; on Windows, mount a CD image (a double-click in Explorer) and check its "
                       "drive, e.g. TalvoCheck E:\\"};
}

}  // namespace talvo::check
