/*
 * Answers the FileTree interface from the real disk by forwarding to the Host.h functions, through
 * one shared object that holds no state.
 */
#include "tools/talvocheck/FileTree.h"

namespace talvo::check {

namespace {

class HostFileTree : public FileTree {
public:
    std::optional<std::vector<HostEntry>> list(const std::string& folder) const override
    {
        return ListHostFolder(folder);
    }
    HostFileInfo inspect(const std::string& path) const override { return InspectHostFile(path); }
    std::optional<HostFileId> identify(const std::string& path) const override { return IdentifyHostFile(path); }
    std::unique_ptr<ByteSource> open(const std::string& path) const override { return OpenHostFileToRead(path); }
};

}  // namespace

const FileTree& HostFiles()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const HostFileTree host;
    return host;
}

}  // namespace talvo::check
