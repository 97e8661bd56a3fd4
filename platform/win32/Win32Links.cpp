#include <windows.h>

#include <optional>
#include <string>

#include "platform/PlatformErrors.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32OsServices.h"

namespace talvo {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The path by which the system itself reaches an open file or folder, none when it cannot tell.
std::optional<WideString> FinalPathOf(HANDLE file)
{
    WideString path(MAX_PATH + 1, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS);
    // A link may lead to a longer path: the answer is then the room it needs.
    if (length >= path.size()) {
        path.resize(length + 1);
        length = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS);
    }
    if (length == 0 || length >= path.size()) {
        return std::nullopt;
    }
    path.resize(length);
    return path;
}

bool SameName(const WideString& one, const WideString& other)
{
    return CompareStringOrdinal(one.c_str(), static_cast<int>(one.size()), other.c_str(),
                                static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

// The folder that holds a path: without its final separator, which the long-path form does not
// take, unless it is a drive's root; the working directory for a bare name.
WideString FolderPartOf(const WideString& path)
{
    const auto last = path.find_last_of(L"\\/");
    if (last == WideString::npos) {
        return L".";
    }
    return last > 0 && path[last - 1] == L':' ? path.substr(0, last + 1) : path.substr(0, last);
}

// Where the file of this name would lie if it were no link: its folder, reached as the system
// reaches it (a folder on the way may be a link of the system's own, as "Documents and Settings"
// is), and the name of its entry there.
std::optional<WideString> OwnPathOf(const Win32FileCalls& files, const WideString& path)
{
    WIN32_FIND_DATAW entry{};
    const HANDLE found = files.findFirstFile(path.c_str(), &entry);
    if (found == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const UniqueFind search(found);
    const HANDLE opened = files.createFile(FolderPartOf(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const UniqueKernelHandle folder(opened);
    std::optional<WideString> own = FinalPathOf(folder.get());
    if (own) {
        if (own->empty() || own->back() != L'\\') {
            *own += L'\\';
        }
        *own += entry.cFileName;
    }
    return own;
}

}  // namespace

// Windows reports its links (symbolic links, junctions, mount points) as reparse points when
// they are opened as themselves. Wine reports a Unix symbolic link as the file it leads to; only
// the file's final path, which lies elsewhere, tells it. A file whose information cannot be read
// counts as a link: the change is then refused rather than carried somewhere else.
bool Win32OsServices::isLink(HANDLE file, const WideString& path, bool writesIntoIt)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (files_.fileInformation(file, &information) == FALSE ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        (writesIntoIt && information.nNumberOfLinks > 1)) {
        return true;
    }
    // Wine tells no final path longer than MAX_PATH (error 234): there only the reports above
    // decide, as they do on Windows.
    const std::optional<WideString> final = FinalPathOf(file);
    const std::optional<WideString> own = final ? OwnPathOf(files_, path) : std::nullopt;
    return final && (!own || !SameName(*final, *own));
}

int Win32OsServices::linkRefusal(const WideString& path, bool writesIntoIt)
{
    // Opened as itself, never through a link; an absent file is left to the change to report.
    const HANDLE opened = files_.createFile(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return 0;
    }
    const UniqueKernelHandle file(opened);
    return isLink(file.get(), path, writesIntoIt) ? kErrorIsLink : 0;
}

}  // namespace talvo
