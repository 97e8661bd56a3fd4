#include "tools/talvocheck/Host.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/UniqueHandle.h"
#include "platform/Utf8.h"

namespace talvo::check {

namespace {
using UniqueDir = UniqueHandle<DIR*, closedir>;
}  // namespace

const char* const kHostSeparators = "/";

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
        const std::string path = JoinHostPath(folder, name);
        struct stat info {};
        const bool known = stat(path.c_str(), &info) == 0;
        const bool directory = known && S_ISDIR(info.st_mode);
        // Wine shows a file that nobody may write to as read-only, as a file from a CD is.
        const bool readOnly = known && !directory && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        struct stat own {};
        const bool link = entry->d_type == DT_LNK ||
                          (entry->d_type == DT_UNKNOWN && lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode));
        const bool noFile = !known || (!directory && !S_ISREG(info.st_mode));
        const std::uint64_t size = noFile || directory ? 0 : static_cast<std::uint64_t>(info.st_size);
        entries.push_back({name, directory, readOnly, false, link, noFile, size});
    }
    // Directory order differs between file systems; the report must not.
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
    return entries;
}

std::string JoinHostPath(const std::string& folder, const std::string& name)
{
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::optional<std::string> HostNameAsUtf8(const std::string& name)
{
    for (std::size_t at = 0; at < name.size();) {
        const std::optional<Utf8Character> character = DecodeUtf8(name, at);
        if (!character) {
            return std::nullopt;
        }
        at += character->length;
    }
    return name;
}

std::vector<std::string> HostArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::FILE* OpenHostFile(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

void PrepareHostOutput()
{}

bool HostFolderExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<HostFileId> IdentifyHostFile(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return HostFileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::string AbsoluteHostPath(const std::string& path)
{
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    std::string cwd(4096, '\0');
    if (getcwd(cwd.data(), cwd.size()) == nullptr) {
        return path;
    }
    cwd.resize(cwd.find('\0'));
    return JoinHostPath(cwd, path);
}

std::string WindowsPathFor(const std::string&, const std::string& standIn)
{
    return standIn;
}

HostFileInfo InspectHostFile(const std::string& path)
{
    using Type = HostFileInfo::Type;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        const int error = errno;
        struct stat own {};
        if (lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
            return {error == ELOOP ? Type::LinkLoop : Type::BrokenLink, 0};
        }
        return {};
    }
    const Type type = S_ISREG(info.st_mode)                            ? Type::File
                      : S_ISDIR(info.st_mode)                          ? Type::Folder
                      : S_ISFIFO(info.st_mode)                         ? Type::Fifo
                      : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? Type::Device
                                                                       : Type::Other;
    return {type, static_cast<std::uint64_t>(info.st_size)};
}

// A terminal here belongs to a shell, which stays open.
bool ConsoleClosesWithThisProcess()
{
    return false;
}

bool StandardOutputTakesColour()
{
    return isatty(STDOUT_FILENO) == 1;
}

}  // namespace talvo::check
