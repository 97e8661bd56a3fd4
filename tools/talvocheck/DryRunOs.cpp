#include "tools/talvocheck/DryRunOs.h"

#include <cstdio>

#include "platform/PlatformErrors.h"
#include "platform/WindowsPath.h"

namespace talvo::check {

namespace {

constexpr int kReadFault = 30;  // the Windows error number for a device that cannot be read
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kAlreadyExists = 183;

// The folder that holds the last part of a path.
std::string ParentOf(const std::string& path)
{
    const std::string trimmed = path.substr(0, path.find_last_not_of("\\/") + 1);
    const auto last = trimmed.find_last_of("\\/");
    return last == std::string::npos ? std::string() : trimmed.substr(0, last);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class HostByteSource : public ByteSource {
public:
    explicit HostByteSource(std::unique_ptr<std::FILE, FileCloser> file) : file_(std::move(file)) {}

    std::size_t read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::fread(buffer, 1, size, file_.get());
        if (count == 0 && std::ferror(file_.get())) {
            throw InOutError(kReadFault);
        }
        return count;
    }

private:
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace

DryRunOs::DryRunOs(const DryRunPaths& paths, DryRunRecord& record) : paths_(paths), record_(record)
{
    // The installer runs only once the folder holds talvo.exe; a stand-in must look like that.
    if (paths_.installIsStandIn()) {
        for (const char* program : {"talvo.exe", "TalvoUpdate.exe", "TalvoVerwaltung.exe"}) {
            change(paths_.installPath() + "\\" + program, {PathKind::File});
        }
    }
}

HostState DryRunOs::stateOf(const std::string& path)
{
    if (path.size() > kMaxFilePath) {
        return {};
    }
    const auto changed = overlay_.find(paths_.key(path));
    return changed != overlay_.end() ? changed->second : paths_.stateOf(paths_.locate(path));
}

void DryRunOs::change(const std::string& path, HostState state)
{
    overlay_[paths_.key(path)] = state;
}

std::string DryRunOs::currentDirectory()
{
    return paths_.cdPath();
}

bool DryRunOs::fileExists(const std::string& path)
{
    return stateOf(path).kind == PathKind::File;
}

bool DryRunOs::directoryExists(const std::string& path)
{
    return stateOf(path).kind == PathKind::Directory;
}

bool DryRunOs::isReadOnly(const std::string& path)
{
    return stateOf(path).readOnly;
}

void DryRunOs::createDirectory(const std::string& path)
{
    record_.add(CreateFolder{path});
    if (path.size() > kMaxFolderPath) {
        throw InOutError(kNameTooLong);
    }
    if (stateOf(path).kind != PathKind::Missing) {
        throw InOutError(kAlreadyExists);
    }
    if (stateOf(ParentOf(path)).kind != PathKind::Directory) {
        throw InOutError(kPathNotFound);
    }
    change(path, {PathKind::Directory});
}

FileResult DryRunOs::copyFile(const std::string& source, const std::string& target)
{
    record_.add(CopyFile{source, target});
    if (source.size() > kMaxFilePath || target.size() > kMaxFilePath) {
        return FileResult{kNameTooLong};
    }
    const HostState from = stateOf(source);
    if (from.kind != PathKind::File) {
        return FileResult{from.kind == PathKind::Directory                        ? kAccessDenied
                          : stateOf(ParentOf(source)).kind == PathKind::Directory ? kFileNotFound
                                                                                  : kPathNotFound};
    }
    if (stateOf(ParentOf(target)).kind != PathKind::Directory) {
        return FileResult{kPathNotFound};
    }
    const HostState onto = stateOf(target);
    if (onto.kind == PathKind::Directory || onto.readOnly || onto.hidden) {
        return FileResult{kAccessDenied};
    }
    // The copy takes the source's attributes, as a file copied from a CD arrives read-only.
    change(target, {PathKind::File, from.readOnly, from.hidden});
    return FileResult{};
}

FileResult DryRunOs::makeWritable(const std::string& path)
{
    HostState state = stateOf(path);
    if (state.kind == PathKind::Missing) {
        return FileResult{kFileNotFound};
    }
    state.readOnly = false;
    change(path, state);
    return FileResult{};
}

FileResult DryRunOs::deleteFile(const std::string& path)
{
    record_.add(DeleteFile{path});
    if (path.size() > kMaxFilePath) {
        return FileResult{kNameTooLong};
    }
    const HostState state = stateOf(path);
    if (state.kind == PathKind::Missing) {
        return FileResult{stateOf(ParentOf(path)).kind == PathKind::Directory ? kFileNotFound : kPathNotFound};
    }
    if (state.kind == PathKind::Directory || state.readOnly) {
        return FileResult{kAccessDenied};
    }
    change(path, {});
    return FileResult{};
}

std::int32_t DryRunOs::launch(const std::string& file, const std::optional<std::string>& parameters,
                              const std::string& workingFolder)
{
    record_.add(StartProgram{file, parameters, workingFolder});
    // The shell's own numbers for a program that is not there.
    constexpr std::int32_t kStarted = 42;
    if (fileExists(file)) {
        return kStarted;
    }
    return stateOf(ParentOf(file)).kind == PathKind::Directory ? kFileNotFound : kPathNotFound;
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
    return openQuietly(path);
}

std::unique_ptr<ByteSource> DryRunOs::openQuietly(const std::string& path)
{
    if (path.size() > kMaxFilePath) {
        throw InOutError(kNameTooLong);
    }
    const DryRunPaths::HostFile host = paths_.hostFile(path);
    if (host.error != 0) {
        throw InOutError(host.error);
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(host.path.c_str(), "rb"));
    if (!file) {
        throw InOutError(kAccessDenied);
    }
    return std::make_unique<HostByteSource>(std::move(file));
}

}  // namespace talvo::check
