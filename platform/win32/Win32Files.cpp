#include <windows.h>

#include <string>

#include "platform/CopyTemporaryName.h"
#include "platform/PlatformErrors.h"
#include "platform/WindowsPath.h"
#include "platform/win32/Win32FilePath.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Utf16.h"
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

constexpr DWORD kProtectingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;

FileResult LastError()
{
    return FileResult{static_cast<int>(GetLastError())};
}

FileResult ResultOf(BOOL done)
{
    return done != FALSE ? FileResult{} : LastError();
}

// The folder part of a path: up to its last "\" or "/", or the working directory for a bare name.
WideString FolderOf(const WideString& path)
{
    const auto last = path.find_last_of(L"\\/");
    return last == WideString::npos ? WideString(L".\\") : path.substr(0, last + 1);
}

WideString WithFinalSeparator(WideString folder)
{
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') {
        folder += L'\\';
    }
    return folder;
}

// A name inside an existing folder, such as the copy's temporary file beside its target: through
// the long-path form where the plain path would be longer than Windows takes, so that a target
// within the limit is copied whatever the length of its own name.
WideString InFolder(const WideString& folder, const WideString& name)
{
    WideString path = folder + name;
    if (path.size() <= kMaxFilePath) {
        return path;
    }
    // The long-path form takes the full path only: no relative parts, no "/".
    path.assign(GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr), L'\0');
    path.resize(GetFullPathNameW(folder.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr));
    // "C:\..." becomes "\\?\C:\...", "\\server\share\..." becomes "\\?\UNC\server\share\...".
    if (path.compare(0, 4, L"\\\\?\\") != 0) {
        const bool shared = path.compare(0, 2, L"\\\\") == 0;
        path.insert(shared ? 2 : 0, shared ? L"?\\UNC\\" : L"\\\\?\\");
    }
    return WithFinalSeparator(std::move(path)) + name;
}

// Wine's CopyFileW takes a read error of the source (a scratched CD) for the end of the file and
// reports success with a copy cut short there; such a copy must never take its target's place.
bool HasSize(const WideString& path, const LARGE_INTEGER& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) == FALSE) {
        return false;
    }
    return data.nFileSizeHigh == static_cast<DWORD>(size.QuadPart >> 32) &&
           data.nFileSizeLow == static_cast<DWORD>(size.QuadPart & 0xFFFFFFFFu);
}

}  // namespace

bool Win32OsServices::isDirectory(const WideString& path)
{
    const DWORD attributes = files_.getAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string Win32OsServices::currentDirectory()
{
    // A fixed MAX_PATH buffer would cut a longer path silently; ask for the size instead, and again
    // if the directory changed to a longer one between the two calls.
    WideString buffer;
    DWORD needed = GetCurrentDirectoryW(0, nullptr);
    while (needed > buffer.size()) {
        buffer.resize(needed);
        needed = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    // An empty text would turn the script path into "\data.txt", a file in the drive's root.
    if (needed == 0) {
        throw InOutError(static_cast<int>(GetLastError()));
    }
    buffer.resize(needed);
    return Utf8FromWide(buffer);
}

bool Win32OsServices::fileExists(const std::string& name)
{
    const FilePath path(name);
    if (path.refusal() != 0) {
        return false;
    }
    WIN32_FIND_DATAW data{};
    const HANDLE found = files_.findFirstFile(path.c_str(), &data);
    if (found == INVALID_HANDLE_VALUE) {
        return false;
    }
    const UniqueFind search(found);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && HasDosDate(data.ftLastWriteTime);
}

bool Win32OsServices::directoryExists(const std::string& name)
{
    const FilePath path(name);
    return path.refusal() == 0 && isDirectory(path.wide());
}

void Win32OsServices::createDirectory(const std::string& path)
{
    const FilePath folder = FilePath::ofNewFolder(path);
    if (folder.refusal() != 0) {
        throw InOutError(folder.refusal());
    }
    if (CreateDirectoryW(folder.c_str(), nullptr) == FALSE) {
        throw InOutError(static_cast<int>(GetLastError()));
    }
}

FileResult Win32OsServices::removeDirectory(const std::string& name)
{
    const FilePath path(name);
    return path.refusal() != 0 ? FileResult{path.refusal()} : ResultOf(RemoveDirectoryW(path.c_str()));
}

FileResult Win32OsServices::copyFile(const std::string& sourceName, const std::string& targetName)
{
    const FilePath source(sourceName);
    const FilePath target(targetName);
    if (source.refusal() != 0 || target.refusal() != 0) {
        return FileResult{source.refusal() != 0 ? source.refusal() : target.refusal()};
    }
    return copyFile(source.wide(), target.wide());
}

FileResult Win32OsServices::copyFile(const WideString& source, const WideString& target)
{
    // CopyFileW writes the target in place, so a copy that fails halfway (a full disk, a damaged
    // CD) would leave a fragment where the old file was. The copy goes to a file of its own beside
    // the target instead, which then takes the target's place in one step. The failures that a
    // direct copy reports come first, with its error numbers.
    const WideString folder = FolderOf(target);
    if (!isDirectory(folder)) {
        return FileResult{ERROR_PATH_NOT_FOUND};
    }
    // A direct copy refuses a read-only or hidden target; the move would refuse only a read-only
    // one, and that only after the whole copy. A link is replaced rather than written through:
    // the attributes that Wine shows for it are those of the file it leads to, and only the move
    // can tell whether the link itself may go.
    const DWORD existing = files_.getAttributes(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & kProtectingAttributes) != 0 &&
        linkRefusal(target, false) == 0) {
        return FileResult{ERROR_ACCESS_DENIED};
    }
    // The source stays open through the copy, so that its size is the one the copy had to reach.
    const HANDLE opened =
        files_.createFile(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    const UniqueKernelHandle sourceFile(opened);
    LARGE_INTEGER sourceSize{};
    if (GetFileSizeEx(sourceFile.get(), &sourceSize) == FALSE) {
        return LastError();
    }
    // The copy goes to a new file, which takes the source's attributes.
    const DWORD seed = GetCurrentProcessId() * 0x9E37u + GetTickCount();
    for (DWORD attempt = 0; attempt <= 0xFFFF; ++attempt) {
        const WideString name = WideName(CopyTemporaryName(seed + attempt));
        const WideString temporary = InFolder(folder, name);
        if (files_.getAttributes(temporary.c_str()) != INVALID_FILE_ATTRIBUTES) {
            continue;
        }
        if (copyListener_) {
            copyListener_(Utf8FromWide(folder + name));
        }
        if (files_.copyFile(source.c_str(), temporary.c_str(), TRUE) == FALSE) {
            const FileResult failure = LastError();
            if (failure.error == ERROR_FILE_EXISTS) {
                continue;
            }
            // Whatever the failed copy wrote goes, read-only as a fragment of a CD's file may be.
            discardTemporary(temporary);
            return failure;
        }
        if (!HasSize(temporary, sourceSize)) {
            discardTemporary(temporary);
            return FileResult{kErrorUnreadable};
        }
        if (files_.moveFile(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
            FALSE) {
            FileResult failure = LastError();
            discardTemporary(temporary);
            // The move onto a file that another program holds fails with "access denied"; a direct
            // copy would say what the user can do something about: the file is in use.
            if (failure.error == ERROR_ACCESS_DENIED && fileInUse(Utf8FromWide(target))) {
                failure.error = ERROR_SHARING_VIOLATION;
            }
            return failure;
        }
        return FileResult{};
    }
    return FileResult{ERROR_FILE_EXISTS};
}

void Win32OsServices::discardTemporary(const WideString& temporary)
{
    // The copy took the source's attributes; a read-only one would refuse to go.
    files_.setAttributes(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    files_.deleteFile(temporary.c_str());
}

std::optional<FileProtection> Win32OsServices::protectionOf(const std::string& name)
{
    const FilePath path(name);
    if (path.refusal() != 0) {
        return std::nullopt;
    }
    const DWORD attributes = files_.getAttributes(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return FileProtection{(attributes & FILE_ATTRIBUTE_READONLY) != 0, (attributes & FILE_ATTRIBUTE_HIDDEN) != 0};
}

FileResult Win32OsServices::setProtection(const std::string& path, FileProtection protection)
{
    return setAttributes(path, kProtectingAttributes,
                         (protection.readOnly ? DWORD{FILE_ATTRIBUTE_READONLY} : 0) |
                             (protection.hidden ? DWORD{FILE_ATTRIBUTE_HIDDEN} : 0));
}

FileResult Win32OsServices::makeWritable(const std::string& path)
{
    return setAttributes(path, FILE_ATTRIBUTE_READONLY, 0);
}

FileResult Win32OsServices::setAttributes(const std::string& name, DWORD changed, DWORD wanted)
{
    const FilePath path(name);
    if (path.refusal() != 0) {
        return FileResult{path.refusal()};
    }
    const DWORD attributes = files_.getAttributes(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return LastError();
    }
    const DWORD next = (attributes & ~changed) | wanted;
    if (next == attributes) {
        return FileResult{};
    }
    // Attributes belong to the file, not to one of its names: set through a link, or on a file of
    // several names, they would change a file elsewhere.
    if (const int refusal = linkRefusal(path.wide(), true); refusal != 0) {
        return FileResult{refusal};
    }
    return ResultOf(files_.setAttributes(path.c_str(), next != 0 ? next : FILE_ATTRIBUTE_NORMAL));
}

// Windows deletes a link itself, Wine the file a Unix link leads to: a link is not deleted at all.
// Deleting one of a file's several names leaves the file to its others.
FileResult Win32OsServices::deleteFile(const std::string& name)
{
    const FilePath path(name);
    if (path.refusal() != 0) {
        return FileResult{path.refusal()};
    }
    if (const int refusal = linkRefusal(path.wide(), false); refusal != 0) {
        return FileResult{refusal};
    }
    return ResultOf(files_.deleteFile(path.c_str()));
}

}  // namespace talvo
