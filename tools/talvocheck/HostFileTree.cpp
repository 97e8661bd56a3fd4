#include <cstdio>

#include "platform/PlatformErrors.h"
#include "platform/UniqueHandle.h"
#include "tools/talvocheck/FileTree.h"

namespace talvo::check {

namespace {

using UniqueFile = UniqueHandle<std::FILE*, std::fclose>;
// The Windows error number for a device that cannot be read.
constexpr int kReadFault = 30;

class HostByteSource : public ByteSource {
public:
    explicit HostByteSource(UniqueFile file) : file_(std::move(file)) {}

    std::size_t read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::fread(buffer, 1, size, file_.get());
        if (count == 0 && std::ferror(file_.get())) {
            throw InOutError(kReadFault);
        }
        return count;
    }

private:
    UniqueFile file_;
};

class HostFileTree : public FileTree {
public:
    std::optional<std::vector<HostEntry>> list(const std::string& folder) const override
    {
        return ListHostFolder(folder);
    }
    HostFileInfo inspect(const std::string& path) const override { return InspectHostFile(path); }
    std::optional<HostFileId> identify(const std::string& path) const override { return IdentifyHostFile(path); }
    std::unique_ptr<ByteSource> open(const std::string& path) const override
    {
        UniqueFile file(OpenHostFile(path, "rb"));
        if (!file) {
            return nullptr;
        }
        return std::make_unique<HostByteSource>(std::move(file));
    }
};

}  // namespace

const FileTree& HostFiles()
{
    static const HostFileTree host;
    return host;
}

}  // namespace talvo::check
