#include <windows.h>

#include <string>

#include "platform/PlatformErrors.h"
#include "platform/WindowsPath.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32OsServices.h"

namespace talvo {

namespace {

// The last-write time must make a DOS date (1980 to 2107): files dated outside it count as absent.
// Windows refuses the conversion outside these years; Wine only below 1980 and wraps later years
// round to 1980 instead, so the years are checked as well.
bool HasDosDate(const FILETIME& lastWrite)
{
    FILETIME local{};
    WORD date = 0;
    WORD time = 0;
    SYSTEMTIME fields{};
    return FileTimeToLocalFileTime(&lastWrite, &local) != FALSE &&
           FileTimeToDosDateTime(&local, &date, &time) != FALSE && FileTimeToSystemTime(&local, &fields) != FALSE &&
           fields.wYear >= 1980 && fields.wYear <= 2107;
}

// Windows refuses to overwrite such a file; Wine overwrites a hidden one always and a read-only
// one when it runs as root, so the rule is applied here for both.
bool IsProtectedTarget(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) != 0;
}

}  // namespace

std::string Win32OsServices::currentDirectory()
{
    // A fixed MAX_PATH buffer would cut a longer path silently; ask for the size instead, and again
    // if the directory changed to a longer one between the two calls.
    std::string buffer;
    DWORD needed = GetCurrentDirectoryA(0, nullptr);
    while (needed > buffer.size()) {
        buffer.resize(needed);
        needed = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    // An empty text would turn the script path into "\data.txt", a file in the drive's root.
    if (needed == 0) {
        throw InOutError(static_cast<int>(GetLastError()));
    }
    buffer.resize(needed);
    return buffer;
}

bool Win32OsServices::fileExists(const std::string& path)
{
    WIN32_FIND_DATAA data{};
    const HANDLE found = FindFirstFileA(path.c_str(), &data);
    if (found == INVALID_HANDLE_VALUE) {
        return false;
    }
    const UniqueFind search(found);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && HasDosDate(data.ftLastWriteTime);
}

bool Win32OsServices::directoryExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void Win32OsServices::createDirectory(const std::string& path)
{
    // Windows refuses a folder path that leaves no room for an 8.3 name inside it; Wine creates it.
    if (path.size() > kMaxFolderPath) {
        throw InOutError(kNameTooLong);
    }
    if (CreateDirectoryA(path.c_str(), nullptr) == FALSE) {
        throw InOutError(static_cast<int>(GetLastError()));
    }
}

bool Win32OsServices::copyFile(const std::string& source, const std::string& target)
{
    // Windows' ANSI copy stops at MAX_PATH; Wine's copies to any length.
    if (source.size() > kMaxFilePath || target.size() > kMaxFilePath) {
        SetLastError(kNameTooLong);
        return false;
    }
    if (IsProtectedTarget(target)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return CopyFileA(source.c_str(), target.c_str(), FALSE) != FALSE;
}

bool Win32OsServices::deleteFile(const std::string& path)
{
    return DeleteFileA(path.c_str()) != FALSE;
}

}  // namespace talvo
