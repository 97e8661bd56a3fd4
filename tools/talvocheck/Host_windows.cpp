#include "tools/talvocheck/Host.h"

#include <windows.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>

#include "platform/UniqueHandle.h"

namespace talvo::check {

namespace {
using UniqueDir = UniqueHandle<DIR*, closedir>;
}  // namespace

// The C runtime's directory functions and the system's ANSI calls take and return ANSI text, the same text the
// installer's ANSI calls see, so names need no conversion here.
const char* const kHostSeparators = "\\/";

std::optional<std::vector<HostEntry>> ListHostFolder(const std::string& folder)
{
    std::vector<HostEntry> entries;
    const UniqueDir dir(opendir(folder.c_str()));
    if (!dir) {
        return std::nullopt;
    }
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const DWORD attributes = GetFileAttributesA(JoinHostPath(folder, name).c_str());
        const bool known = attributes != INVALID_FILE_ATTRIBUTES;
        const bool directory = known && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back({name, directory, known && !directory && (attributes & FILE_ATTRIBUTE_READONLY) != 0,
                           known && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0});
    }
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
    return entries;
}

std::string JoinHostPath(const std::string& folder, const std::string& name)
{
    return !folder.empty() && (folder.back() == '\\' || folder.back() == '/') ? folder + name : folder + "\\" + name;
}

std::optional<std::string> HostNameAsCp1252(const std::string& name)
{
    return name;
}

bool HostFolderExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The same file whatever the path's spelling: by volume and file index, as the system keeps them.
bool SameHostFile(const std::string& a, const std::string& b)
{
    const auto identity = [](const std::string& path) -> std::optional<BY_HANDLE_FILE_INFORMATION> {
        const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return std::nullopt;
        }
        const UniqueHandle<HANDLE, CloseHandle> owner(file);
        BY_HANDLE_FILE_INFORMATION info{};
        if (GetFileInformationByHandle(file, &info) == FALSE) {
            return std::nullopt;
        }
        return info;
    };
    const auto first = identity(a);
    const auto second = identity(b);
    return first && second && first->dwVolumeSerialNumber == second->dwVolumeSerialNumber &&
           first->nFileIndexHigh == second->nFileIndexHigh && first->nFileIndexLow == second->nFileIndexLow;
}

std::string AbsoluteHostPath(const std::string& path)
{
    char buffer[_MAX_PATH];
    if (_fullpath(buffer, path.c_str(), sizeof buffer) == nullptr) {
        return path;
    }
    std::string absolute = buffer;
    // The working directory ends in a backslash only for a drive root; keep to that form.
    if (absolute.size() > 3 && absolute.back() == '\\') {
        absolute.pop_back();
    }
    return absolute;
}

std::string WindowsPathFor(const std::string& absoluteHostPath, const std::string&)
{
    return absoluteHostPath;
}

HostFileInfo InspectHostFile(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) == FALSE) {
        return {};
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {HostFileInfo::Type::Folder, 0};
    }
    return {HostFileInfo::Type::File, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow};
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

std::string ToHostOutput(const std::string& cp1252)
{
    return cp1252;
}

}  // namespace talvo::check
