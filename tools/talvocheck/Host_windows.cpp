#include "tools/talvocheck/Host.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "platform/UniqueHandle.h"

namespace talvo::check {

namespace {
using UniqueDir = UniqueHandle<DIR*, closedir>;
}  // namespace

// The C runtime's directory and stat functions take and return ANSI text, the same text the
// installer's ANSI calls see, so names need no conversion here.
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
        struct _stat info {};
        const bool directory = _stat(JoinHostPath(folder, name).c_str(), &info) == 0 && (info.st_mode & _S_IFDIR) != 0;
        entries.push_back({name, directory});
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

std::string ToHostOutput(const std::string& cp1252)
{
    return cp1252;
}

}  // namespace talvo::check
