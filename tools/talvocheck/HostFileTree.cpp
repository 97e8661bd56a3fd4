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
        // A read that came short has met the end: the reader's next call, which asks whether
        // there is more, is answered without another read of the file.
        if (ended_) {
            return 0;
        }
        const std::size_t count = std::fread(buffer, 1, size, file_.get());
        if (count == 0 && std::ferror(file_.get())) {
            throw InOutError(kReadFault);
        }
        ended_ = count < size && std::feof(file_.get());
        return count;
    }

private:
    UniqueFile file_;
    bool ended_ = false;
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
        // Every reader here asks for large blocks, and the run reads each file of the CD once: a
        // buffer of the file's own (and the look at its size that makes one) would only cost.
        std::setvbuf(file.get(), nullptr, _IONBF, 0);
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
