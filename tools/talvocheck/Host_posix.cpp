#include "tools/talvocheck/Host.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/UniqueHandle.h"
#include "tools/talvocheck/Cp1252.h"

namespace talvo::check {

namespace {
using UniqueDir = UniqueHandle<DIR*, closedir>;
}  // namespace

std::vector<HostEntry> ListHostFolder(const std::string& folder)
{
    std::vector<HostEntry> entries;
    const UniqueDir dir(opendir(folder.c_str()));
    if (!dir) {
        return entries;
    }
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info {};
        const bool directory = stat(JoinHostPath(folder, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        entries.push_back({name, directory});
    }
    // Directory order differs between file systems; the report must not.
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
    return entries;
}

std::string JoinHostPath(const std::string& folder, const std::string& name)
{
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::optional<std::string> HostNameAsCp1252(const std::string& name)
{
    return Utf8ToCp1252(name);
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

std::string ToHostOutput(const std::string& cp1252)
{
    return Cp1252ToUtf8(cp1252);
}

}  // namespace talvo::check
