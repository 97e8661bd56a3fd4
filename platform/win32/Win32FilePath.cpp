/*
 * Checks a path's length against the limit for its use, then converts it, keeping either the wide
 * text or a refusal number.
 */
#include "platform/win32/Win32FilePath.h"

#include "platform/PlatformErrors.h"
#include "platform/WindowsPath.h"

namespace talvo {

FilePath::FilePath(const std::string& utf8) : FilePath(utf8, kMaxFilePath)
{}

FilePath FilePath::ofNewFolder(const std::string& utf8)
{
    return FilePath(utf8, kMaxFolderPath);
}

FilePath::FilePath(const std::string& utf8, std::size_t limit)
{
    // A refusal leaves wide_ empty, so callers check refusal() first.
    if (PathLength(utf8) > limit && utf8.rfind("\\\\?\\", 0) != 0) {
        refusal_ = kNameTooLong;
        return;
    }
    try {
        wide_ = WideName(utf8);
    } catch (const InOutError& notUtf8) {
        refusal_ = notUtf8.code();
    }
}

}  // namespace talvo
