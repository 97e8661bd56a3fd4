#include "tools/talvocheck/DryRunOs.h"

#include <cstdio>

#include "platform/PlatformErrors.h"
#include "platform/UniqueHandle.h"

namespace talvo::check {

namespace {

constexpr int kReadFault = 30;  // the Windows error number for a device that cannot be read

using UniqueFile = UniqueHandle<std::FILE*, std::fclose>;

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

}  // namespace

DryRunOs::DryRunOs(const DryRunPaths& paths, DryRunRecord& record) : paths_(paths), record_(record)
{
    // The installer runs only once the folder holds talvo.exe; a stand-in must look like that.
    if (paths_.installIsStandIn()) {
        for (const char* program : {"talvo.exe", "TalvoUpdate.exe", "TalvoVerwaltung.exe"}) {
            overlay_[paths_.key(paths_.installPath() + "\\" + program)] = PathKind::File;
        }
    }
}

PathKind DryRunOs::kindOf(const std::string& path)
{
    const auto changed = overlay_.find(paths_.key(path));
    return changed != overlay_.end() ? changed->second : paths_.kindOf(paths_.locate(path));
}

std::string DryRunOs::currentDirectory()
{
    return paths_.cdPath();
}

bool DryRunOs::fileExists(const std::string& path)
{
    return kindOf(path) == PathKind::File;
}

bool DryRunOs::directoryExists(const std::string& path)
{
    return kindOf(path) == PathKind::Directory;
}

void DryRunOs::createDirectory(const std::string& path)
{
    record_.add(CreateFolder{path});
    overlay_[paths_.key(path)] = PathKind::Directory;
}

FileResult DryRunOs::copyFile(const std::string& source, const std::string& target)
{
    record_.add(CopyFile{source, target});
    if (!fileExists(source)) {
        return FileResult{kErrorFileNotFound};
    }
    overlay_[paths_.key(target)] = PathKind::File;
    return FileResult{};
}

FileResult DryRunOs::makeWritable(const std::string&)
{
    return FileResult{};
}

FileResult DryRunOs::deleteFile(const std::string& path)
{
    record_.add(DeleteFile{path});
    if (!fileExists(path)) {
        return FileResult{kErrorFileNotFound};
    }
    overlay_[paths_.key(path)] = PathKind::Missing;
    return FileResult{};
}

std::int32_t DryRunOs::launch(const std::string& file, const std::optional<std::string>& parameters,
                              const std::string& workingFolder)
{
    record_.add(StartProgram{file, parameters, workingFolder});
    constexpr std::int32_t kStarted = 42;
    return kStarted;
}

bool DryRunOs::windowExists(const std::string&)
{
    ++record_.windowPolls;
    return false;
}

void DryRunOs::sleep(unsigned milliseconds)
{
    record_.elapsedMilliseconds += milliseconds;
}

std::unique_ptr<ByteSource> DryRunOs::openTextFile(const std::string& path)
{
    if (!record_.scriptPath) {
        record_.scriptPath = path;
    }
    return openQuietly(path);
}

std::unique_ptr<ByteSource> DryRunOs::openQuietly(const std::string& path)
{
    const DryRunPaths::HostFile host = paths_.hostFile(path);
    if (host.error != 0) {
        throw InOutError(host.error);
    }
    UniqueFile file(std::fopen(host.path.c_str(), "rb"));
    if (!file) {
        constexpr int kAccessDenied = 5;
        throw InOutError(kAccessDenied);
    }
    return std::make_unique<HostByteSource>(std::move(file));
}

}  // namespace talvo::check
