#include "tools/talvocheck/DryRunOs.h"

#include <algorithm>

#include "platform/PlatformErrors.h"
#include "platform/WindowsPath.h"
#include "tools/talvocheck/FileTree.h"
#include "tools/talvocheck/MemorySource.h"

namespace talvo::check {

namespace {

// The folder that holds the last part of a path.
std::string ParentOf(const std::string& path)
{
    // Asked at each line of the record: a search from the end, without a copy of the path.
    std::size_t end = path.size();
    while (end > 0 && IsPathSeparator(path[end - 1])) {
        --end;
    }
    while (end > 0 && !IsPathSeparator(path[end - 1])) {
        --end;
    }
    return end == 0 ? std::string() : path.substr(0, end - 1);
}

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

DryRunOs::Known& DryRunOs::known(const std::string& path)
{
    // Enough for the paths of a CD's update section going round; what a longer script asks about
    // once, such as the files it deletes, must not pile up.
    constexpr std::size_t kKnownPaths = 1 << 15;
    // A step asks about its source, its target, their folders and the record by turns, several
    // times each: the latest first.
    const auto recent = std::find_if(recent_.begin(), recent_.end(), [&](const KnownPath* known) {
        return known != nullptr && SameSpelling(known->first, path);
    });
    KnownPath* found = recent != recent_.end() ? *recent : nullptr;
    if (found != nullptr) {
        std::rotate(recent_.begin(), recent, recent + 1);
    } else {
        auto place = known_.find(path);
        if (place != known_.end()) {
            found = &*place;
        } else {
            const Resolved& resolved = paths_.resolve(path);
            Known entry{resolved.key, resolved.where.place, paths_.stateAt(path), nullptr, 0};
            // Kept from the second time on: a long script's deletes, and the many files of one CD
            // folder, are asked about once or twice, far apart, and keeping each would only cost.
            const std::size_t hash = std::hash<std::string>{}(path);
            std::size_t& seen = seenOnce_[hash % seenOnce_.size()];
            if (seen != hash) {
                seen = hash;
                std::optional<KnownPath>& passing = passing_[nextPassing_++ % passing_.size()];
                found = &passing.emplace(path, std::move(entry));
            } else {
                if (known_.size() >= kKnownPaths) {
                    known_.clear();
                    recent_.fill(nullptr);
                }
                found = &*known_.try_emplace(path, std::move(entry)).first;
            }
        }
        std::rotate(recent_.begin(), recent_.end() - 1, recent_.end());
        recent_.front() = found;
    }
    Known& entry = found->second;
    // Its key can have been changed since, under this spelling or another.
    if (entry.change == nullptr && entry.overlayCount != overlay_.size()) {
        const auto changed = overlay_.find(entry.key);
        entry.change = changed != overlay_.end() ? &changed->second : nullptr;
        entry.overlayCount = overlay_.size();
    }
    return entry;
}

DryRunOs::Lookup DryRunOs::lookUp(const std::string& path)
{
    if (TooLongForWindows(path)) {
        return {known(path).place, {}};
    }
    return lookUpAnyLength(path);
}

DryRunOs::Lookup DryRunOs::lookUpAnyLength(const std::string& path)
{
    const Known& entry = known(path);
    return {entry.place, entry.change != nullptr ? *entry.change : entry.host};
}

PathKind DryRunOs::kindOf(const std::string& path)
{
    return lookUp(path).state.kind;
}

void DryRunOs::change(const std::string& path, HostState state)
{
    Known& entry = known(path);
    if (entry.change == nullptr) {
        entry.change = &overlay_[entry.key];
    }
    *entry.change = state;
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

bool DryRunOs::isReadOnly(const std::string& path)
{
    return lookUp(path).state.readOnly;
}

void DryRunOs::createDirectory(const std::string& path)
{
    record_.add(CreateFolder{path});
    if (PathLength(path) > kMaxFolderPath) {
        throw InOutError(kNameTooLong);
    }
    const Lookup folder = lookUp(path);
    if (folder.state.kind != PathKind::Missing) {
        throw InOutError(kErrorAlreadyExists);
    }
    if (kindOf(ParentOf(path)) != PathKind::Directory) {
        throw InOutError(kErrorPathNotFound);
    }
    change(path, {PathKind::Directory});
}

FileResult DryRunOs::removeDirectory(const std::string& path)
{
    record_.add(RemoveFolder{path});
    const Lookup folder = lookUp(path);
    if (folder.state.kind != PathKind::Directory) {
        return FileResult{folder.state.kind == PathKind::Missing ? kErrorFileNotFound : kErrorDirectoryName};
    }
    // The run removes only folders it has just created for a copy that failed: nothing is in them.
    change(path, {});
    return FileResult{};
}

int DryRunOs::copyError(const Lookup& from, const std::string& source, const Lookup& onto, const std::string& target)
{
    if (TooLongForWindows(source) || TooLongForWindows(target)) {
        return kNameTooLong;
    }
    if (from.state.kind != PathKind::File) {
        return from.state.kind == PathKind::Directory            ? kErrorAccessDenied
               : kindOf(ParentOf(source)) == PathKind::Directory ? kErrorFileNotFound
                                                                 : kErrorPathNotFound;
    }
    if (kindOf(ParentOf(target)) != PathKind::Directory) {
        return kErrorPathNotFound;
    }
    // As Windows, which copies onto neither a read-only nor a hidden file; the run lifts both first.
    if (onto.state.kind == PathKind::Directory || onto.state.readOnly || onto.state.hidden) {
        return kErrorAccessDenied;
    }
    return 0;
}

FileResult DryRunOs::copyFile(const std::string& source, const std::string& target)
{
    const Lookup from = lookUp(source);
    const Lookup onto = lookUp(target);
    // A file on the CD under a path too long for Windows is there all the same; the copy fails.
    const Lookup onDisc = lookUpAnyLength(source);
    const bool onCd = onDisc.place == Located::Place::Cd && onDisc.state.kind == PathKind::File;
    record_.add(CopyFile{source, target, onCd});
    const int error = copyError(from, source, onto, target);
    if (error == 0) {
        // The copy takes the source's attributes, as a file copied from a CD arrives read-only.
        change(target, {PathKind::File, from.state.readOnly, from.state.hidden, record_.currentLine()});
    }
    return FileResult{error};
}

std::optional<FileProtection> DryRunOs::protectionOf(const std::string& path)
{
    const Lookup file = lookUp(path);
    if (file.state.kind != PathKind::File) {
        return std::nullopt;
    }
    return FileProtection{file.state.readOnly, file.state.hidden};
}

FileResult DryRunOs::setProtection(const std::string& path, FileProtection protection)
{
    Lookup file = lookUp(path);
    if (file.state.kind == PathKind::Missing) {
        return FileResult{kErrorFileNotFound};
    }
    file.state.readOnly = protection.readOnly;
    file.state.hidden = protection.hidden;
    change(path, file.state);
    return FileResult{};
}

FileResult DryRunOs::makeWritable(const std::string& path)
{
    Lookup file = lookUp(path);
    if (file.state.kind == PathKind::Missing) {
        return FileResult{kErrorFileNotFound};
    }
    if (file.state.readOnly) {
        file.state.readOnly = false;
        change(path, file.state);
    }
    return FileResult{};
}

FileResult DryRunOs::deleteFile(const std::string& path)
{
    const Lookup file = lookUp(path);
    record_.add(DeleteFile{path, file.state.copiedByLine});
    if (TooLongForWindows(path)) {
        return FileResult{kNameTooLong};
    }
    if (file.state.kind == PathKind::Missing) {
        return FileResult{kindOf(ParentOf(path)) == PathKind::Directory ? kErrorFileNotFound : kErrorPathNotFound};
    }
    if (file.state.kind == PathKind::Directory || file.state.readOnly) {
        return FileResult{kErrorAccessDenied};
    }
    change(path, {});
    return FileResult{};
}

// Only the installer's record of its run is appended to: the file is there for the entries after
// it (a delete entry naming it deletes it), but it is no action of the CD's.
FileResult DryRunOs::appendToFile(const std::string& path, const std::string&, const std::string&)
{
    if (TooLongForWindows(path)) {
        return FileResult{kNameTooLong};
    }
    const Lookup file = lookUp(path);
    if (file.state.kind == PathKind::Directory || file.state.readOnly) {
        return FileResult{kErrorAccessDenied};
    }
    if (kindOf(ParentOf(path)) != PathKind::Directory) {
        return FileResult{kErrorPathNotFound};
    }
    if (!record_.installerRecord) {
        record_.installerRecord = path;
    }
    if (file.state.kind == PathKind::Missing) {
        change(path, {PathKind::File});
    }
    return FileResult{};
}

FileResult DryRunOs::renameFile(const std::string& from, const std::string& to)
{
    const Lookup file = lookUp(from);
    const Lookup onto = lookUp(to);
    if (file.state.kind != PathKind::File) {
        return FileResult{file.state.kind == PathKind::Missing ? kErrorFileNotFound : kErrorAccessDenied};
    }
    if (onto.state.kind == PathKind::Directory || onto.state.readOnly) {
        return FileResult{kErrorAccessDenied};
    }
    change(to, file.state);
    change(from, {});
    return FileResult{};
}

std::optional<std::uint64_t> DryRunOs::fileSize(const std::string& path)
{
    if (TooLongForWindows(path)) {
        return std::nullopt;
    }
    Known& entry = known(path);
    if (entry.change != nullptr || entry.host.kind != PathKind::File) {
        return std::nullopt;
    }
    if (!entry.hostSizeAsked) {
        entry.hostSizeAsked = true;
        entry.hostSize = paths_.hostFileSize(path);
    }
    return entry.hostSize;
}

std::int32_t DryRunOs::launch(const std::string& file, const std::optional<std::string>&, const std::string&)
{
    // The shell's own numbers for a program that is not there.
    constexpr std::int32_t kStarted = 42;
    if (kindOf(file) == PathKind::File) {
        return kStarted;
    }
    return kindOf(ParentOf(file)) == PathKind::Directory ? kErrorFileNotFound : kErrorPathNotFound;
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
    if (TooLongForWindows(path)) {
        throw InOutError(kNameTooLong);
    }
    if (instead_ && paths_.resolve(path).key == insteadKey_) {
        return std::make_unique<MemorySource>(instead_);
    }
    const DryRunPaths::HostFile host = paths_.hostFile(path);
    if (host.error != 0) {
        throw InOutError(host.error);
    }
    std::unique_ptr<ByteSource> file = host.tree->open(host.path);
    if (!file) {
        throw InOutError(kErrorAccessDenied);
    }
    return file;
}

void DryRunOs::readInstead(const std::string& path, std::shared_ptr<const std::string> bytes)
{
    insteadKey_ = paths_.resolve(path).key;
    instead_ = std::move(bytes);
}

}  // namespace talvo::check
