#include "tools/talvocheck/Host.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>

#include "platform/UniqueHandle.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"

namespace talvo::check {

namespace {

// Names are taken from and given to the system in UTF-16, as the installer's own wide calls see
// them; a path given by the user that is no UTF-8 names nothing.
WideString Wide(const std::string& path)
{
    try {
        return WideName(path);
    } catch (const std::exception&) {
        return {};
    }
}

// A handle that only asks about the file: it opens folders, pipes and devices alike, without
// waiting for a pipe's other end.
HANDLE OpenWithoutAccess(const std::string& path)
{
    const WideString wide = Wide(path);
    const HANDLE file = wide.empty()
                            ? INVALID_HANDLE_VALUE
                            : CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

DWORD Attributes(const std::string& path)
{
    const WideString wide = Wide(path);
    return wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
}

}  // namespace

const char* const kHostSeparators = "\\/";

std::optional<std::vector<HostEntry>> ListHostFolder(const std::string& folder)
{
    std::vector<HostEntry> entries;
    WIN32_FIND_DATAW data{};
    const WideString pattern = Wide(JoinHostPath(folder, "*"));
    const HANDLE found = pattern.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW(pattern.c_str(), &data);
    if (found == INVALID_HANDLE_VALUE) {
        // Only a drive root can list nothing at all, not even "." and "..".
        if (!pattern.empty() && GetLastError() == ERROR_FILE_NOT_FOUND) {
            return entries;
        }
        return std::nullopt;
    }
    const UniqueFind search(found);
    do {
        const std::string name = Utf8FromWide(data.cFileName);
        if (name == "." || name == "..") {
            continue;
        }
        const DWORD attributes = data.dwFileAttributes;
        const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back({name, directory, !directory && (attributes & FILE_ATTRIBUTE_READONLY) != 0,
                           (attributes & FILE_ATTRIBUTE_HIDDEN) != 0, (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                           !directory});
    } while (FindNextFileW(search.get(), &data) != FALSE);
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
    return entries;
}

std::string JoinHostPath(const std::string& folder, const std::string& name)
{
    return !folder.empty() && (folder.back() == '\\' || folder.back() == '/') ? folder + name : folder + "\\" + name;
}

// Every name the system lists has its UTF-8 form.
std::optional<std::string> HostNameAsUtf8(const std::string& name)
{
    return name;
}

std::vector<std::string> HostArguments(int, char**)
{
    std::vector<std::string> arguments;
    int count = 0;
    const UniqueArguments wide(CommandLineToArgvW(GetCommandLineW(), &count));
    for (int i = 1; wide && i < count; ++i) {
        arguments.push_back(Utf8FromWide(wide.get()[i]));
    }
    return arguments;
}

std::FILE* OpenHostFile(const std::string& path, const char* mode)
{
    const WideString wide = Wide(path);
    return wide.empty() ? nullptr : _wfopen(wide.c_str(), WideText(mode).c_str());
}

void PrepareHostOutput()
{
    SetConsoleOutputCP(CP_UTF8);
}

bool HostFolderExists(const std::string& path)
{
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The same file whatever the path's spelling: by volume and file index, as the system keeps them.
// Opened without access, which neither blocks on a pipe nor needs a permission to read.
std::optional<HostFileId> IdentifyHostFile(const std::string& path)
{
    const UniqueKernelHandle file(OpenWithoutAccess(path));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || GetFileInformationByHandle(file.get(), &info) == FALSE) {
        return std::nullopt;
    }
    return HostFileId{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::string AbsoluteHostPath(const std::string& path)
{
    const WideString wide = Wide(path);
    const DWORD needed = wide.empty() ? 0 : GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    WideString buffer(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, buffer.data(), nullptr);
    if (length == 0 || length >= needed) {
        return path;
    }
    buffer.resize(length);
    // The working directory ends in a backslash only for a drive root; keep to that form.
    if (buffer.size() > 3 && buffer.back() == L'\\') {
        buffer.pop_back();
    }
    return Utf8FromWide(buffer);
}

std::string WindowsPathFor(const std::string& absoluteHostPath, const std::string&)
{
    return absoluteHostPath;
}

HostFileInfo InspectHostFile(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const WideString wide = Wide(path);
    if (!wide.empty() && GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data) != FALSE) {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return {HostFileInfo::Type::Folder, 0};
        }
        return {HostFileInfo::Type::File, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow};
    }
    // Wine lists a FIFO or a device of the host as a file but has no attributes for it (error
    // 87); opened, it is no file on a disk.
    const UniqueKernelHandle file(OpenWithoutAccess(path));
    const DWORD type = file ? GetFileType(file.get()) : FILE_TYPE_UNKNOWN;
    if (type == FILE_TYPE_PIPE) {
        return {HostFileInfo::Type::Fifo, 0};
    }
    if (type == FILE_TYPE_CHAR) {
        return {HostFileInfo::Type::Device, 0};
    }
    return {};
}

// A console opened from a command prompt holds the prompt's process too; one made for this
// program alone closes the moment it ends. With the output redirected nobody reads the console.
bool ConsoleClosesWithThisProcess()
{
    DWORD processes[2] = {};
    DWORD mode = 0;
    return GetConsoleProcessList(processes, 2) == 1 &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != FALSE &&
           GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

// Consoles before Windows 10 show colour sequences as text: colour only where the console accepts them.
bool StandardOutputTakesColour()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output == INVALID_HANDLE_VALUE || GetConsoleMode(output, &mode) == FALSE) {
        return false;
    }
    constexpr DWORD kVirtualTerminal = 0x0004;  // ENABLE_VIRTUAL_TERMINAL_PROCESSING
    return (mode & kVirtualTerminal) != 0 || SetConsoleMode(output, mode | kVirtualTerminal) != FALSE;
}

}  // namespace talvo::check
