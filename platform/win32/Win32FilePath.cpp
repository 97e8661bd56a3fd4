#include "platform/win32/Win32FilePath.h"

#include "platform/WindowsPath.h"

namespace talvo {

WideString FilePath(const std::string& utf8)
{
    if (TooLongForWindows(utf8) && utf8.rfind("\\\\?\\", 0) != 0) {
        throw InOutError(kNameTooLong);
    }
    return WideName(utf8);
}

std::optional<WideString> AcceptedFilePath(const std::string& utf8)
{
    try {
        return FilePath(utf8);
    } catch (const InOutError&) {
        return std::nullopt;
    }
}

WideString NewFolderPath(const std::string& utf8)
{
    if (PathLength(utf8) > kMaxFolderPath) {
        throw InOutError(kNameTooLong);
    }
    return WideName(utf8);
}

}  // namespace talvo
