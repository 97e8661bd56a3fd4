#include <windows.h>

#include <string>

#include "platform/CopyTemporaryName.h"
#include "platform/PlatformErrors.h"
#include "platform/WindowsPath.h"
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

// An installation that earlier CDs updated holds read-only and hidden files: those copies carried
// the CD's attributes. Windows refuses to replace such a file, so its attributes are cleared just
// before the copy takes its place, and given back when the copy cannot.
class ProtectionLifted {
public:
    explicit ProtectionLifted(const WideString& path) : path_(path), attributes_(GetFileAttributesW(path.c_str()))
    {
        if (attributes_ == INVALID_FILE_ATTRIBUTES || (attributes_ & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            (attributes_ & kProtectingAttributes) == 0) {
            return;
        }
        const DWORD rest = attributes_ & ~kProtectingAttributes;
        lifted_ = SetFileAttributesW(path_.c_str(), rest != 0 ? rest : FILE_ATTRIBUTE_NORMAL) != FALSE;
    }
    ProtectionLifted(const ProtectionLifted&) = delete;
    ProtectionLifted& operator=(const ProtectionLifted&) = delete;

    // The target is still the old file.
    void giveBack() noexcept
    {
        if (lifted_) {
            SetFileAttributesW(path_.c_str(), attributes_);
        }
    }

private:
    const WideString& path_;
    DWORD attributes_;
    bool lifted_ = false;
};

FileResult LastError()
{
    return FileResult{static_cast<int>(GetLastError())};
}

bool IsDirectory(const WideString& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder part of a path: up to its last "\" or "/", or the working directory for a bare name.
WideString FolderOf(const WideString& path)
{
    const auto last = path.find_last_of(L"\\/");
    return last == WideString::npos ? WideString(L".") : path.substr(0, last + 1);
}

// A name that is no UTF-8 reaches no file: the operation fails with the conversion's number.
template <typename Operation>
FileResult WithNames(Operation operation)
{
    try {
        return operation();
    } catch (const InOutError& failure) {
        return FileResult{failure.code()};
    }
}

}  // namespace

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

bool Win32OsServices::fileExists(const std::string& path)
{
    // Windows refuses a longer path without the long-path prefix; Wine's wide calls take it.
    if (TooLongForWindows(path)) {
        return false;
    }
    WIN32_FIND_DATAW data{};
    const HANDLE found = FindFirstFileW(WideName(path).c_str(), &data);
    if (found == INVALID_HANDLE_VALUE) {
        return false;
    }
    const UniqueFind search(found);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && HasDosDate(data.ftLastWriteTime);
}

bool Win32OsServices::directoryExists(const std::string& path)
{
    return !TooLongForWindows(path) && IsDirectory(WideName(path));
}

void Win32OsServices::createDirectory(const std::string& path)
{
    // Windows refuses a folder path that leaves no room for an 8.3 name inside it; Wine creates it.
    if (PathLength(path) > kMaxFolderPath) {
        throw InOutError(kNameTooLong);
    }
    if (CreateDirectoryW(WideName(path).c_str(), nullptr) == FALSE) {
        throw InOutError(static_cast<int>(GetLastError()));
    }
}

FileResult Win32OsServices::removeDirectory(const std::string& path)
{
    return WithNames([&] { return RemoveDirectoryW(WideName(path).c_str()) != FALSE ? FileResult{} : LastError(); });
}

FileResult Win32OsServices::copyFile(const std::string& sourceName, const std::string& targetName)
{
    return WithNames([&] { return copyFile(WideName(sourceName), WideName(targetName)); });
}

FileResult Win32OsServices::copyFile(const WideString& source, const WideString& target)
{
    // CopyFileW writes the target in place, so a copy that fails halfway (a full disk, a damaged
    // CD) would leave a fragment where the old file was. The copy goes to a file of its own beside
    // the target instead, which then takes the target's place in one step. The failures that a
    // direct copy reports come first, with its error numbers.
    // In UTF-16 units, as PathLength counts.
    if (source.size() > kMaxFilePath || target.size() > kMaxFilePath) {
        return FileResult{kNameTooLong};
    }
    const WideString folder = FolderOf(target);
    if (!IsDirectory(folder)) {
        return FileResult{ERROR_PATH_NOT_FOUND};
    }
    // The copy goes to a new file: CopyFileA gives a new file the source's attributes, while Wine
    // leaves those of an existing one.
    const DWORD seed = GetCurrentProcessId() * 0x9E37u + GetTickCount();
    for (DWORD attempt = 0; attempt <= 0xFFFF; ++attempt) {
        const WideString temporary = folder + WideName(CopyTemporaryName(seed + attempt));
        if (GetFileAttributesW(temporary.c_str()) != INVALID_FILE_ATTRIBUTES) {
            continue;
        }
        if (CopyFileW(source.c_str(), temporary.c_str(), TRUE) == FALSE) {
            const FileResult failure = LastError();
            if (failure.error == ERROR_FILE_EXISTS) {
                continue;
            }
            // Whatever the failed copy wrote goes.
            DeleteFileW(temporary.c_str());
            return failure;
        }
        ProtectionLifted protection(target);
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
            FALSE) {
            FileResult failure = LastError();
            protection.giveBack();
            // The copy took the source's attributes; a read-only one would refuse to go.
            SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(temporary.c_str());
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

FileResult Win32OsServices::makeWritable(const std::string& name)
{
    return WithNames([&] {
        if (TooLongForWindows(name)) {
            return FileResult{kNameTooLong};
        }
        const WideString path = WideName(name);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return LastError();
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) {
            return FileResult{};
        }
        if (SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) == FALSE) {
            return LastError();
        }
        return FileResult{};
    });
}

void Win32OsServices::removeCopyLeftovers(const std::string& folderName)
{
    WithNames([&] {
        WideString folder = WideName(folderName);
        if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') {
            folder += L'\\';
        }
        // The pattern narrows the search; the name rule decides, as a pattern also matches the
        // short names that Windows gives longer names.
        WIN32_FIND_DATAW data{};
        const HANDLE found = FindFirstFileW((folder + L"~tlv*").c_str(), &data);
        if (found == INVALID_HANDLE_VALUE) {
            return FileResult{};
        }
        const UniqueFind search(found);
        do {
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
                !IsCopyTemporaryName(Utf8FromWide(data.cFileName))) {
                continue;
            }
            // A copy from the CD left its temporary file read-only.
            const WideString leftover = folder + data.cFileName;
            ProtectionLifted protection(leftover);
            if (DeleteFileW(leftover.c_str()) == FALSE) {
                protection.giveBack();
            }
        } while (FindNextFileW(found, &data) != FALSE);
        return FileResult{};
    });
}

FileResult Win32OsServices::deleteFile(const std::string& path)
{
    return WithNames([&] {
        if (TooLongForWindows(path)) {
            return FileResult{kNameTooLong};
        }
        return DeleteFileW(WideName(path).c_str()) != FALSE ? FileResult{} : LastError();
    });
}

}  // namespace talvo
