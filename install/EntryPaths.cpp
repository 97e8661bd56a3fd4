#include "install/EntryPaths.h"

#include "platform/WindowsPath.h"

namespace talvo {

namespace {

// A ":" ends a drive's name ("C:a.str" is a.str in drive C's current folder).
std::string::size_type LastPartStart(const std::string& path)
{
    const std::string nameEnds = std::string(kPathSeparators) + ":";
    const auto last = path.find_last_of(nameEnds);
    return last == std::string::npos ? 0 : last + 1;
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder + "\\" + name;
}

std::string FileNamePart(const std::string& path)
{
    return path.substr(LastPartStart(path));
}

std::string FolderPart(const std::string& path)
{
    return path.substr(0, LastPartStart(path));
}

}  // namespace talvo
