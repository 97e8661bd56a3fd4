/*
 * Plays the operating system in memory: a file tree with volumes, a registry, windows, program
 * launches and a clock. Paths go through keyOf to become keys of nodes_, and the tables of
 * failures and holders use the same keys, so a failure set up under one spelling is met under
 * another. Copying, deleting, renaming and the like first settle an error code, then trace the
 * attempt, and change the tree only when the code is 0. The clock now_ moves forward in sleep and
 * in paced reads, and decides which windows are open and what localTime answers. Registry calls
 * turn a handle into a node of the trees under roots_.
 */
#include "tests/fake/FakeOsServices.h"

#include <algorithm>
#include <cstring>

#include "platform/PlatformErrors.h"
#include "platform/UnicodeCase.h"
#include "tests/fake/WindowsRules.h"

namespace talvo::testing {

namespace {

// Windows ignores letter case in names of files, windows and registry keys, for every letter.
std::string Fold(const std::string& text)
{
    return FoldCase(text);
}

// Splits at both kinds of separator. The backslash added to the end pushes out the last part, so
// no extra step is needed after the loop. Empty parts are kept: "a\b" gives two parts, "a\" gives
// "a" and an empty one, and an empty text gives a single empty part.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path + "\\") {
        if (c == '\\' || c == '/') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

constexpr int kErrorDiskFull = 112;
// Room enough on a drive that nothing set up otherwise ever fills it.
constexpr std::uint64_t kDriveFreeBytes = std::uint64_t{1} << 36;
constexpr std::uint64_t kDriveClusterSize = 4096;

// The space a file of this size takes up on a volume: whole clusters.
std::uint64_t InClusters(std::uint64_t size, std::uint64_t clusterSize)
{
    // Rounds up to the next multiple: 5000 bytes in clusters of 4096 take 8192, exactly 4096 take
    // 4096, and 0 take 0. A cluster size of 0 leaves the size as it is, which also avoids a
    // division by zero.
    return clusterSize == 0 ? size : (size + clusterSize - 1) / clusterSize * clusterSize;
}

// True when the entry with this key lies at or below the folder with that key.
bool IsAtOrBelow(const std::string& key, const std::string& folderKey)
{
    // The slash added to the folder's key keeps a sibling such as "c:/ab" from counting as part of
    // "c:/a".
    return key == folderKey || key.compare(0, folderKey.size() + 1, folderKey + "/") == 0;
}

}  // namespace

// Reads from its own copy of the content, taken when the file was opened, so later changes to the
// tree do not reach an open reader. It keeps a reference to the FakeOsServices that made it and
// uses it even in its destructor, so it must be destroyed first.
class FakeOsServices::Source : public ByteSource {
public:
    Source(FakeOsServices& os, std::string path, std::string content, std::uint64_t size,
           std::optional<ReadFailure> failure)
            : os_(os), path_(std::move(path)), content_(std::move(content)), size_(size), failure_(failure)
    {
        // Counted up here and down in the destructor. Copying is deleted below, since the
        // destructor of a copy would count down a handle that was never counted up.
        ++os_.openHandles_;
        os_.trace_.add("open " + path_);
    }
    ~Source() override
    {
        --os_.openHandles_;
        os_.trace_.add("close " + path_);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // A file given a size beyond its content reads as zeros past it.
    std::size_t read(char* buffer, std::size_t size) override
    {
        std::uint64_t limit = size_;
        // Bytes before the failure point are still delivered, and the read that starts at that
        // point throws. With a size of 10 and a failure after 4, read(8) returns 4 and the next
        // call throws. A failure point beyond the size is never reached, so reading ends normally
        // with 0.
        if (failure_) {
            if (offset_ >= failure_->afterBytes) {
                throw InOutError(failure_->code);
            }
            limit = std::min<std::uint64_t>(limit, failure_->afterBytes);
        }
        // The inner min keeps the unsigned subtraction from going below zero. At the limit the
        // count is 0, which tells the caller that the file has ended.
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, limit - std::min(limit, offset_)));
        // With 3 bytes of content and a size of 10, read(8) takes 3 bytes from the content and
        // adds 5 zeros. The next read starts at 8, past the content, and returns 2 zeros.
        const std::size_t fromContent =
            offset_ < content_.size() ? std::min(count, content_.size() - static_cast<std::size_t>(offset_)) : 0;
        // Past the end of the content not even the source pointer may be formed, so the copy is
        // skipped altogether.
        if (fromContent != 0) {
            std::memcpy(buffer, content_.data() + static_cast<std::size_t>(offset_), fromContent);
        }
        std::memset(buffer + fromContent, 0, count - fromContent);
        offset_ += count;
        // Reading takes virtual time when a rate is set, and none when it is 0. The division drops
        // the rest: at 1000 bytes per millisecond a read of 4096 adds 4, and one of 900 adds
        // nothing.
        if (os_.readBytesPerMillisecond != 0) {
            os_.now_ += count / os_.readBytesPerMillisecond;
        }
        return count;
    }

private:
    FakeOsServices& os_;
    std::string path_;
    std::string content_;
    std::uint64_t size_;
    std::optional<ReadFailure> failure_;
    std::uint64_t offset_ = 0;
};

FakeOsServices::FakeOsServices(Trace& trace) : trace_(trace)
{
    // These entries make the two root handles usable without opening them, and their names begin
    // the lines of registryDump.
    roots_[kClassesRoot].name = "HKEY_CLASSES_ROOT";
    roots_[kLocalMachine].name = "HKEY_LOCAL_MACHINE";
}

// ---- file system ---------------------------------------------------------------------------------

std::string FakeOsServices::absoluteOf(const std::string& path) const
{
    // A drive letter and colon are enough for the path to count as complete.
    const bool hasDrive = path.size() >= 2 && path[1] == ':';
    if (hasDrive) {
        return path;
    }
    const bool fromRoot = !path.empty() && (path[0] == '\\' || path[0] == '/');
    // With C:\work as current directory, "\x" becomes C:\x and "x" becomes C:\work\x. Taking the
    // first two characters needs a current directory that begins with its drive.
    return fromRoot ? currentDirectory_.substr(0, 2) + path : currentDirectory_ + "\\" + path;
}

// Gives the form in which the tables store a path: absolute, folded and resolved, with its parts
// joined by "/" and none at the end. A relative path is taken from the current directory at the
// moment of the call.
std::string FakeOsServices::keyOf(const std::string& path) const
{
    std::string key;
    for (const std::string& part : ResolvedParts(Fold(absoluteOf(path)))) {
        key += (key.empty() ? "" : "/") + part;
    }
    return key;
}

// Returns a pointer into nodes_, or null when there is no such entry. It must not be used after
// that entry has been erased.
const FakeOsServices::Node* FakeOsServices::find(const std::string& path) const
{
    const auto it = nodes_.find(keyOf(path));
    return it == nodes_.end() ? nullptr : &it->second;
}

// Expects a key, not a path. A drive alone has no slash in its key and so no parent, which gives
// false. Callers use the answer to tell a missing file from a missing folder.
bool FakeOsServices::parentIsDirectory(const std::string& key) const
{
    const auto slash = key.rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    const auto it = nodes_.find(key.substr(0, slash));
    return it != nodes_.end() && it->second.directory;
}

// Creates each level on the way down: for C:\a\b the drive, then a, then b. addFile passes a key
// instead of a path, so keyOf has to leave a finished key unchanged.
void FakeOsServices::addDirectory(const std::string& path)
{
    std::string key;
    for (const std::string& part : SplitPath(keyOf(path))) {
        key += (key.empty() ? "" : "/") + part;
        nodes_[key].directory = true;
    }
}

void FakeOsServices::addFile(const std::string& path, std::string content, FileOptions options)
{
    const std::string key = keyOf(path);
    const auto slash = key.rfind('/');
    if (slash != std::string::npos) {
        addDirectory(key.substr(0, slash));
    }
    // Replaces the whole entry, so an earlier set size, hidden size or link target is gone.
    // Failures and holders live in tables of their own and stay in force. The volume's free space
    // is not touched.
    nodes_[key] = Node{false, std::move(content), options, std::nullopt, false, {}};
}

// The link is an empty file that carries the target as text. Opening it does not follow the
// target, but linkRefusal recognises it by that text.
void FakeOsServices::addSymbolicLink(const std::string& path, const std::string& target)
{
    addFile(path);
    nodes_.at(keyOf(path)).linkTarget = target;
}

// A symbolic link is refused in either case. A file with several names is refused only for changes
// to the file itself, since those would show under its other names, while deleting or renaming
// concerns one name. Returns 0 when nothing stands in the way.
int FakeOsServices::linkRefusal(const Node& node, bool writesIntoIt)
{
    return !node.linkTarget.empty() || (writesIntoIt && node.options.names > 1) ? kErrorIsLink : 0;
}

void FakeOsServices::addFile(const std::string& path, std::string content, bool readOnly)
{
    FileOptions options;
    options.readOnly = readOnly;
    addFile(path, std::move(content), options);
}

// Erases without the checks of deleteFile and without giving room back to the volume. Holders and
// failures set for these paths remain. A path that does not exist changes nothing.
void FakeOsServices::removeTree(const std::string& path)
{
    const std::string key = keyOf(path);
    for (auto it = nodes_.begin(); it != nodes_.end();) {
        const bool inside = it->first == key || it->first.compare(0, key.size() + 1, key + "/") == 0;
        it = inside ? nodes_.erase(it) : std::next(it);
    }
}

// Both times are points on the virtual clock. The window can be found from the first one on and is
// gone once the clock reaches the second.
void FakeOsServices::addWindow(const std::string& title, std::uint64_t from, std::uint64_t until)
{
    windows_.push_back(Window{Fold(title), from, until});
}

void FakeOsServices::onLaunch(const std::string& file, LaunchEffect effect)
{
    launchEffects_[keyOf(file)] = std::move(effect);
}

// The failure is not used up by an attempt, so opening the path fails again each time. The file
// need not exist when this is called.
void FakeOsServices::failOpen(const std::string& path, int code)
{
    openFailures_[keyOf(path)] = code;
}

void FakeOsServices::failCopyTo(const std::string& target, int code)
{
    copyFailures_[keyOf(target)] = code;
}

void FakeOsServices::failDelete(const std::string& path, int code)
{
    deleteFailures_[keyOf(path)] = code;
}

// The count is of bytes that can still be read. The failure also stops copyFile from copying this
// file, provided it lies before the file's end.
void FakeOsServices::failReadAfter(const std::string& path, std::size_t bytes, int code)
{
    readFailures_[keyOf(path)] = ReadFailure{bytes, code};
}

// A held file cannot be opened, overwritten, appended to, deleted or renamed until releaseFile. An
// empty program name still holds it, but programsUsing then has no name to report.
void FakeOsServices::holdFile(const std::string& path, std::string program)
{
    holders_[keyOf(path)] = std::move(program);
}

void FakeOsServices::releaseFile(const std::string& path)
{
    holders_.erase(keyOf(path));
}

void FakeOsServices::failAppendTo(const std::string& path, int code)
{
    appendFailures_[keyOf(path)] = code;
}

// The limit is the length this one file may reach through appendToFile. It is separate from the
// free bytes of the volume.
void FakeOsServices::fillDiskAt(const std::string& path, std::size_t size)
{
    fullDisks_[keyOf(path)] = size;
}

// The drive is to be given as letter and colon, such as "D:", because volumeLabel looks it up by
// the first two characters of a path.
void FakeOsServices::setVolumeLabel(const std::string& drive, std::string label)
{
    volumeLabels_[Fold(drive)] = std::move(label);
}

// The file must have been added before, or at() throws. The content stays as it is, which allows a
// huge file without the memory for it.
void FakeOsServices::setFileSize(const std::string& path, std::uint64_t size)
{
    nodes_.at(keyOf(path)).size = size;
}

// Only the answer of fileSize is withheld: reading and copying still work with the real size.
void FakeOsServices::hideFileSize(const std::string& path)
{
    nodes_.at(keyOf(path)).sizeHidden = true;
}

void FakeOsServices::addVolume(const std::string& folder, std::uint64_t freeBytes, std::uint64_t clusterSize)
{
    addDirectory(folder);
    // Trims the separators at the end and puts back one, so "D:\mnt" and "D:\mnt\" get the same
    // name.
    const std::string name = folder.substr(0, folder.find_last_not_of("\\/") + 1) + "\\";
    volumes_[keyOf(folder)] = Volume{name, freeBytes, clusterSize};
}

void FakeOsServices::hideFreeSpace(const std::string& folder)
{
    // Acts on the volume that contains the folder, so the free space is hidden for the other
    // folders of that volume too.
    volumeOf(keyOf(folder)).freeSpaceHidden = true;
}

// Starts with the drive and lets the longest matching volume folder win. With volumes at c:/mnt
// and c:/mnt/data, the key c:/mnt/data/x belongs to the second, whatever order they are visited
// in, and c:/other to the drive c:.
std::string FakeOsServices::volumeKeyOf(const std::string& key) const
{
    std::string found = key.substr(0, key.find('/'));
    for (const auto& [folderKey, volume] : volumes_) {
        if (IsAtOrBelow(key, folderKey) && folderKey.size() > found.size()) {
            found = folderKey;
        }
    }
    return found;
}

FakeOsServices::Volume& FakeOsServices::volumeOf(const std::string& key)
{
    const std::string volumeKey = volumeKeyOf(key);
    // A volume already known is left as it is. A drive without one gets the default room at its
    // first use, so later copies and deletions have a lasting count to work on.
    return volumes_.try_emplace(volumeKey, Volume{volumeKey + "\\", kDriveFreeBytes, kDriveClusterSize}).first->second;
}

// Sets up what a copy cut off half-way leaves behind: a temporary file beside the target with the
// first half of the source's content, 2 bytes of 5. A missing source leaves an empty file. Returns
// the temporary file's path.
std::string FakeOsServices::leaveInterruptedCopy(const std::string& source, const std::string& target)
{
    const Node* from = find(source);
    const auto slash = target.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string temporary;
    do {
        // Takes numbers from the counter that copyFile uses as well, and goes on until the name is
        // free, so no existing file is overwritten.
        temporary = folder + CopyTemporaryFile(nextTemporaryNumber_++);
    } while (find(temporary) != nullptr);
    Node copy = from != nullptr ? *from : Node{};
    copy.content.resize(copy.content.size() / 2);
    nodes_[keyOf(temporary)] = copy;
    return temporary;
}

bool FakeOsServices::hasFile(const std::string& path) const
{
    const Node* node = find(path);
    return node != nullptr && !node->directory;
}

bool FakeOsServices::hasDirectory(const std::string& path) const
{
    const Node* node = find(path);
    return node != nullptr && node->directory;
}

std::string FakeOsServices::contentOf(const std::string& path) const
{
    const Node* node = find(path);
    return node == nullptr ? std::string() : node->content;
}

bool FakeOsServices::isReadOnly(const std::string& path) const
{
    const Node* node = find(path);
    return node != nullptr && node->options.readOnly;
}

// The paths in the result are keys, folded and with "/", not the spellings used when the files
// were added.
std::map<std::string, std::string> FakeOsServices::files() const
{
    std::map<std::string, std::string> result;
    for (const auto& [key, node] : nodes_) {
        if (!node.directory) {
            result[key] = node.content;
        }
    }
    return result;
}

std::map<std::string, std::string> FakeOsServices::filesExcept(const std::string& path) const
{
    std::map<std::string, std::string> result = files();
    // A path that is not there is no error: the result is then the same as that of files().
    result.erase(keyOf(path));
    return result;
}

std::string FakeOsServices::currentDirectory()
{
    return currentDirectory_;
}

bool FakeOsServices::fileExists(const std::string& path)
{
    const Node* node = FilePathTooLong(path) ? nullptr : find(path);
    // A file dated before 1980 or after 2107 is reported as missing here, although hasFile still
    // finds it.
    const bool exists = node != nullptr && !node->directory && node->options.year >= 1980 && node->options.year <= 2107;
    if (traceTests) {
        trace_.add("file? " + path + (exists ? " yes" : " no"));
    }
    return exists;
}

bool FakeOsServices::directoryExists(const std::string& path)
{
    const Node* node = FilePathTooLong(path) ? nullptr : find(path);
    const bool exists = node != nullptr && node->directory;
    if (traceTests) {
        trace_.add("directory? " + path + (exists ? " yes" : " no"));
    }
    return exists;
}

// Creates the last level only, so the parent must exist, unlike in addDirectory. Failure is
// thrown, where removeDirectory and the file operations return it, and the trace is written first
// so that it shows failed attempts too.
void FakeOsServices::createDirectory(const std::string& path)
{
    const std::string key = keyOf(path);
    int error = 0;
    if (FolderPathTooLong(path)) {
        error = WindowsRule::kPathTooLong;
    } else if (nodes_.count(key) != 0) {
        // Tested before the parent, so an existing file of that name gives this error as well.
        error = kErrorAlreadyExists;
    } else if (!parentIsDirectory(key)) {
        error = kErrorPathNotFound;
    }
    trace_.add("mkdir " + path + (error != 0 ? " (failed)" : ""));
    if (error != 0) {
        throw InOutError(error);
    }
    nodes_[key].directory = true;
}

FileResult FakeOsServices::removeDirectory(const std::string& path)
{
    const std::string key = keyOf(path);
    const auto it = nodes_.find(key);
    int error = 0;
    if (it == nodes_.end()) {
        error = parentIsDirectory(key) ? kErrorFileNotFound : kErrorPathNotFound;
    } else if (!it->second.directory) {
        // The iterator cannot be at the end here, since the branch before has dealt with a missing
        // entry.
        error = kErrorDirectoryName;
    } else if (const auto inside = nodes_.lower_bound(key + "/");
               inside != nodes_.end() && inside->first.compare(0, key.size() + 1, key + "/") == 0) {
        error = kErrorDirectoryNotEmpty;
    }
    trace_.add("rmdir " + path + (error != 0 ? " (failed)" : ""));
    if (error == 0) {
        nodes_.erase(it);
    }
    return FileResult{error};
}

// The first test that applies decides the error, so the order matters when several things are
// wrong at once: a missing source is reported before a missing target folder, and a protected
// target before a failure set by failCopyTo.
FileResult FakeOsServices::copyFile(const std::string& source, const std::string& target)
{
    const Node* from = find(source);
    const std::string targetKey = keyOf(target);
    const auto existing = nodes_.find(targetKey);
    int error = 0;
    if (FilePathTooLong(source) || FilePathTooLong(target)) {
        error = WindowsRule::kPathTooLong;
    } else if (from == nullptr) {
        error = parentIsDirectory(keyOf(source)) ? kErrorFileNotFound : kErrorPathNotFound;
    } else if (from->directory) {
        error = kErrorAccessDenied;
    } else if (!parentIsDirectory(targetKey)) {
        error = kErrorPathNotFound;
    } else if (existing != nodes_.end() &&
               (existing->second.directory || existing->second.options.readOnly || existing->second.options.hidden)) {
        error = kErrorAccessDenied;
    } else if (const auto failure = copyFailures_.find(targetKey); failure != copyFailures_.end()) {
        error = failure->second;
    } else if (const auto unreadable = readFailures_.find(keyOf(source));
               unreadable != readFailures_.end() && unreadable->second.afterBytes < from->sizeInBytes()) {
        // Windows' copy fails where it cannot read the source.
        error = unreadable->second.code;
    } else if (holders_.count(targetKey) != 0) {
        error = kErrorSharingViolation;
    }
    // Set only when the tests above found no error, and used again below under the same condition.
    Volume* volume = nullptr;
    std::uint64_t needed = 0;
    if (error == 0) {
        // The copy is written beside its target before it takes its place: the old file's room comes
        // free only afterwards.
        volume = &volumeOf(targetKey);
        needed = InClusters(from->sizeInBytes(), volume->clusterSize);
        // The listener runs while the target still has its old content, and before the room is
        // checked. It must not remove the source or the target, because from and existing point
        // into nodes_ and are needed afterwards. Without a listener no temporary number is used
        // up.
        if (copyListener_) {
            copyListener_(target.substr(0, target.find_last_of("\\/") + 1) + CopyTemporaryFile(nextTemporaryNumber_++));
        }
        if (needed > volume->freeBytes) {
            error = kErrorDiskFull;
        }
    }
    trace_.add("copy " + source + " -> " + target + (error != 0 ? " (failed)" : ""));
    if (error == 0) {
        // The old size has to be read before the entry is overwritten below.
        const std::uint64_t replaced = existing != nodes_.end() ? existing->second.sizeInBytes() : 0;
        // The difference may wrap below zero, but unsigned addition still ends at the right
        // number. Replacing 3000 bytes with 5000 in clusters of 4096 adds 4096 - 8192, which
        // leaves 4096 bytes less free.
        volume->freeBytes += InClusters(replaced, volume->clusterSize) - needed;
        // The options come along with the content, so the copy of a read-only file is read-only,
        // and copying onto it again is refused.
        Node& copy = nodes_[targetKey] = *from;
        copy.sizeHidden = false;
    }
    return FileResult{error};
}

// Gives no value for a folder, a missing file or a path that is too long.
std::optional<FileProtection> FakeOsServices::protectionOf(const std::string& path)
{
    const Node* node = FilePathTooLong(path) ? nullptr : find(path);
    if (node == nullptr || node->directory) {
        return std::nullopt;
    }
    return FileProtection{node->options.readOnly, node->options.hidden};
}

FileResult FakeOsServices::setProtection(const std::string& path, FileProtection protection)
{
    const auto it = FilePathTooLong(path) ? nodes_.end() : nodes_.find(keyOf(path));
    // Attributes belong to the file and not to one of its names, so a change counts as writing
    // into it and is refused for a file with several names.
    const int error = it == nodes_.end() ? kErrorFileNotFound : linkRefusal(it->second, true);
    trace_.add("protect " + path + (protection.readOnly ? " read-only" : "") + (protection.hidden ? " hidden" : "") +
               (protection.any() ? "" : " none") + (error != 0 ? " (failed)" : ""));
    if (error == 0) {
        it->second.options.readOnly = protection.readOnly;
        it->second.options.hidden = protection.hidden;
    }
    return FileResult{error};
}

FileResult FakeOsServices::makeWritable(const std::string& path)
{
    const auto it = nodes_.find(keyOf(path));
    const int error = it == nodes_.end() ? kErrorFileNotFound : linkRefusal(it->second, true);
    trace_.add("writable " + path + (error != 0 ? " (failed)" : ""));
    if (error == 0) {
        // Clears this one flag and leaves a hidden file hidden, while setProtection sets both.
        it->second.options.readOnly = false;
    }
    return FileResult{error};
}

FileResult FakeOsServices::deleteFile(const std::string& path)
{
    const std::string key = keyOf(path);
    const auto it = nodes_.find(key);
    int error = 0;
    if (FilePathTooLong(path)) {
        error = WindowsRule::kPathTooLong;
    } else if (it == nodes_.end()) {
        error = parentIsDirectory(key) ? kErrorFileNotFound : kErrorPathNotFound;
    } else if (const int refusal = linkRefusal(it->second, false); refusal != 0) {
        error = refusal;
    } else if (it->second.directory || it->second.options.readOnly) {
        error = kErrorAccessDenied;
    } else if (holders_.count(key) != 0) {
        error = kErrorSharingViolation;
    } else if (const auto failure = deleteFailures_.find(key); failure != deleteFailures_.end()) {
        error = failure->second;
    }
    trace_.add("delete " + path + (error != 0 ? " (failed)" : ""));
    if (error == 0) {
        Volume& volume = volumeOf(key);
        // Files put there by addFile count as part of the room already taken, so deleting them can
        // raise the free bytes above the number the volume began with. The size is needed here,
        // before the entry is erased.
        volume.freeBytes += InClusters(it->second.sizeInBytes(), volume.clusterSize);
        nodes_.erase(it);
    }
    return FileResult{error};
}

std::optional<std::uint64_t> FakeOsServices::fileSize(const std::string& path)
{
    const Node* node = FilePathTooLong(path) ? nullptr : find(path);
    const bool known = node != nullptr && !node->directory && !node->sizeHidden;
    if (traceTests) {
        trace_.add("size? " + path + (known ? " " + std::to_string(node->sizeInBytes()) : " unknown"));
    }
    return known ? std::optional<std::uint64_t>(node->sizeInBytes()) : std::nullopt;
}

std::optional<VolumeSpace> FakeOsServices::volumeSpace(const std::string& folder)
{
    const Node* node = FilePathTooLong(folder) ? nullptr : find(folder);
    std::optional<VolumeSpace> space;
    if (node != nullptr && node->directory) {
        // The first question about a drive without a volume of its own creates one with the
        // default room.
        const Volume& volume = volumeOf(keyOf(folder));
        if (!volume.freeSpaceHidden) {
            space = VolumeSpace{volume.name, volume.freeBytes, volume.clusterSize};
        }
    }
    if (traceTests) {
        trace_.add("space? " + folder +
                   (space ? " " + space->volume + " " + std::to_string(space->freeBytes) : " unknown"));
    }
    return space;
}

// Nothing is run. A path with an effect opens its windows and returns the set result, whether or
// not the file exists. Missing parameters and empty ones look different in the trace.
std::int32_t FakeOsServices::launch(const std::string& file, const std::optional<std::string>& parameters,
                                    const std::string& workingFolder)
{
    trace_.add("launch " + file + " | " + (parameters ? *parameters : "<none>") + " | " + workingFolder);
    const auto effect = launchEffects_.find(keyOf(file));
    if (effect != launchEffects_.end()) {
        for (const auto& window : effect->second.windows) {
            // The times of an effect count from the launch: launched at 1000, a window with after
            // 500 and duration 200 is open from 1500 until 1700.
            addWindow(window.title, now_ + window.after, now_ + window.after + window.duration);
        }
        return effect->second.result;
    }
    return hasFile(file) ? 42 : kErrorFileNotFound;
}

bool FakeOsServices::windowExists(const std::string& title)
{
    // The run polls for its windows again and again, and every launch adds some: a window that has
    // closed is gone for good, since the clock only goes forward, and each title is folded once.
    windows_.erase(
        std::remove_if(windows_.begin(), windows_.end(), [&](const Window& window) { return window.until <= now_; }),
        windows_.end());
    const std::string folded = Fold(title);
    // Closed windows have just been removed, so only the start is left to test. A window that
    // opens later stays in the list without being found yet.
    const bool exists = std::any_of(windows_.begin(), windows_.end(), [&](const Window& window) {
        return window.foldedTitle == folded && window.from <= now_;
    });
    trace_.add("find " + title + (exists ? " -> found" : ""));
    return exists;
}

void FakeOsServices::sleep(unsigned milliseconds)
{
    // Returns at once: only the virtual clock moves, which can open and close windows.
    now_ += milliseconds;
    trace_.add("sleep " + std::to_string(milliseconds));
}

// A test run lasts hours of virtual time at most: the day stays the start's.
LocalTime FakeOsServices::localTime()
{
    LocalTime time = clock;
    // Adds the elapsed whole seconds to the start time. From 23:59:30 with 45000 milliseconds gone
    // this is 86415, which gives 00:00:15 after the remainders are taken.
    const std::uint64_t seconds = time.hour * 3600 + time.minute * 60 + time.second + now_ / 1000;
    time.hour = static_cast<int>(seconds / 3600 % 24);
    time.minute = static_cast<int>(seconds / 60 % 60);
    time.second = static_cast<int>(seconds % 60);
    return time;
}

// Reports trouble by throwing, unlike the operations that return a FileResult. A failure set by
// failOpen comes before the look-up, so it also applies to a path that does not exist.
std::unique_ptr<ByteSource> FakeOsServices::openTextFile(const std::string& path)
{
    const std::string key = keyOf(path);
    if (FilePathTooLong(path)) {
        throw InOutError(WindowsRule::kPathTooLong);
    }
    if (const auto failure = openFailures_.find(key); failure != openFailures_.end()) {
        throw InOutError(failure->second);
    }
    const Node* node = find(path);
    if (node == nullptr) {
        throw InOutError(parentIsDirectory(key) ? kErrorFileNotFound : kErrorPathNotFound);
    }
    if (node->directory) {
        throw InOutError(kErrorAccessDenied);
    }
    if (holders_.count(key) != 0) {
        throw InOutError(kErrorSharingViolation);
    }
    // The read failure is fixed at this moment: one set later affects only readers opened after
    // it.
    std::optional<ReadFailure> failure;
    if (const auto it = readFailures_.find(key); it != readFailures_.end()) {
        failure = it->second;
    }
    return std::make_unique<Source>(*this, path, node->content, node->sizeInBytes(), failure);
}

bool FakeOsServices::fileInUse(const std::string& path)
{
    // Recorded for each call, whatever the answer and without regard to traceTests.
    inUseChecks.push_back(path);
    const Node* node = FilePathTooLong(path) ? nullptr : find(path);
    return node != nullptr && !node->directory && holders_.count(keyOf(path)) != 0;
}

// Names each program once, in the order in which the paths first lead to it, even if it holds
// several of them.
std::vector<std::string> FakeOsServices::programsUsing(const std::vector<std::string>& paths)
{
    std::vector<std::string> programs;
    for (const std::string& path : paths) {
        const auto holder = holders_.find(keyOf(path));
        if (holder != holders_.end() && !holder->second.empty() &&
            std::find(programs.begin(), programs.end(), holder->second) == programs.end()) {
            programs.push_back(holder->second);
        }
    }
    return programs;
}

// Not traced: the run's record is written between the run's actions, which the traces show.
FileResult FakeOsServices::appendToFile(const std::string& path, const std::string& start, const std::string& bytes)
{
    const std::string key = keyOf(path);
    const auto it = nodes_.find(key);
    int error = 0;
    if (FilePathTooLong(path)) {
        error = WindowsRule::kPathTooLong;
    } else if (const auto failure = appendFailures_.find(key); failure != appendFailures_.end()) {
        error = failure->second;
    } else if (!parentIsDirectory(key)) {
        error = kErrorPathNotFound;
    } else if (it != nodes_.end() && linkRefusal(it->second, true) != 0) {
        error = kErrorIsLink;
    } else if (it != nodes_.end() && (it->second.directory || it->second.options.readOnly)) {
        error = kErrorAccessDenied;
    } else if (holders_.count(key) != 0) {
        error = kErrorSharingViolation;
    }
    if (error != 0) {
        return FileResult{error};
    }
    // Creates the file if it is missing, so this must stay after the error tests, or a refused
    // append would leave an empty file.
    std::string& content = nodes_[key].content;
    // The start text goes only into an empty file. If the last line was left unfinished, as after
    // a full disk, a line break comes first so that the new text begins on its own line.
    std::string text = content.empty() ? start : content.back() != '\n' ? "\r\n" : "";
    text += bytes;
    if (const auto full = fullDisks_.find(key);
        full != fullDisks_.end() && content.size() + text.size() > full->second) {
        // Writes what still fits, then reports the full disk. With a limit of 10, content of 8 and
        // text of 5, two bytes are added. The min keeps the subtraction from wrapping when the
        // content is already over the limit, and then nothing is added.
        content += text.substr(0, full->second - std::min(full->second, content.size()));
        return FileResult{kErrorDiskFull};
    }
    content += text;
    return FileResult{};
}

// Windows refuses to rename a file onto a read-only one, and to rename a file that another
// program holds or onto one.
FileResult FakeOsServices::renameFile(const std::string& from, const std::string& to)
{
    const std::string fromKey = keyOf(from);
    const std::string toKey = keyOf(to);
    const auto source = nodes_.find(fromKey);
    const auto existing = nodes_.find(toKey);
    int error = 0;
    if (source == nodes_.end()) {
        error = parentIsDirectory(fromKey) ? kErrorFileNotFound : kErrorPathNotFound;
    } else if (const int refusal = linkRefusal(source->second, false); refusal != 0) {
        error = refusal;
    } else if (!parentIsDirectory(toKey)) {
        error = kErrorPathNotFound;
    } else if (source->second.directory ||
               (existing != nodes_.end() && (existing->second.directory || existing->second.options.readOnly))) {
        error = kErrorAccessDenied;
    } else if (holders_.count(fromKey) != 0 || holders_.count(toKey) != 0) {
        // The error depends on which side is held: the source gives a sharing violation, the
        // target a refused access. If both are held, the source decides.
        error = holders_.count(fromKey) != 0 ? kErrorSharingViolation : kErrorAccessDenied;
    }
    trace_.add("rename " + from + " -> " + to + (error != 0 ? " (failed)" : ""));
    // Names that differ only in case have the same key. Without this test the entry would be
    // assigned to itself and then erased, and the file would be lost.
    if (error == 0 && fromKey != toKey) {
        nodes_[toKey] = source->second;
        nodes_.erase(fromKey);
    }
    return FileResult{error};
}

std::optional<std::string> FakeOsServices::volumeLabel(const std::string& folder)
{
    // The first two characters of the absolute path are the drive. A drive without a label and one
    // with an empty label both give no value.
    const auto label = volumeLabels_.find(Fold(absoluteOf(folder).substr(0, 2)));
    if (label == volumeLabels_.end() || label->second.empty()) {
        return std::nullopt;
    }
    return label->second;
}

// ---- registry ------------------------------------------------------------------------------------

FakeOsServices::RegistryNode* FakeOsServices::registryNode(RegistryKey key)
{
    // Roots are looked up first, so the numbers handed out for opened keys must not meet those of
    // the roots. An unknown or closed handle gives null.
    if (const auto root = roots_.find(key); root != roots_.end()) {
        return &root->second;
    }
    const auto open = openKeys_.find(key);
    return open == openKeys_.end() ? nullptr : open->second;
}

std::optional<RegistryKey> FakeOsServices::openOrCreate(RegistryKey parent, const std::string& subKey, bool create)
{
    RegistryNode* node = registryNode(parent);
    if (node == nullptr) {
        return std::nullopt;
    }
    // An empty subKey skips the walk and gives a further handle to the parent itself. Otherwise
    // each part must have a name, so a backslash at the start or end, or a doubled one, makes the
    // call fail.
    if (!subKey.empty()) {
        for (const std::string& part : SplitPath(subKey)) {
            if (part.empty() || part.find('/') != std::string::npos) {
                return std::nullopt;
            }
            const auto child = node->children.find(Fold(part));
            if (child != node->children.end()) {
                node = &child->second;
            } else if (create) {
                // Stored under the folded name so that later look-ups ignore case, while the
                // spelling used at creation is kept for display.
                RegistryNode& created = node->children[Fold(part)];
                created.name = part;
                node = &created;
            } else {
                return std::nullopt;
            }
        }
    }
    const RegistryKey handle = nextKey_++;
    // The handle holds a plain pointer into the tree, so registry nodes must not be erased or
    // moved while it is open.
    openKeys_[handle] = node;
    return handle;
}

std::optional<RegistryKey> FakeOsServices::regOpenKey(RegistryKey parent, const std::string& subKey,
                                                      RegistryAccess access)
{
    // Only requests for full access are refused, so a caller can still succeed with a lesser one.
    if (access == RegistryAccess::Full && refuseFullAccess) {
        return std::nullopt;
    }
    return openOrCreate(parent, subKey, false);
}

std::optional<RegistryKey> FakeOsServices::regCreateKey(RegistryKey parent, const std::string& subKey,
                                                        RegistryAccess access)
{
    if (refuseKeyCreation || (access == RegistryAccess::Full && refuseFullAccess)) {
        return std::nullopt;
    }
    return openOrCreate(parent, subKey, true);
}

std::optional<RegistryValueInfo> FakeOsServices::regQueryValueInfo(RegistryKey key, const std::string& name)
{
    const RegistryNode* node = registryNode(key);
    if (node == nullptr) {
        return std::nullopt;
    }
    const auto value = node->values.find(Fold(name));
    if (value == node->values.end()) {
        return std::nullopt;
    }
    return RegistryValueInfo{value->second.type, static_cast<std::uint32_t>(value->second.data.size())};
}

// The caller passes the size it learned from regQueryValueInfo. Data that is larger gives no value
// instead of a cut one, and registryValueChangesWhileRead makes the read fail after the size query
// has succeeded.
std::optional<std::string> FakeOsServices::regQueryValueData(RegistryKey key, const std::string& name,
                                                             std::uint32_t size)
{
    const RegistryNode* node = registryNode(key);
    if (node == nullptr || registryValueChangesWhileRead) {
        return std::nullopt;
    }
    const auto value = node->values.find(Fold(name));
    if (value == node->values.end() || value->second.data.size() > size) {
        return std::nullopt;
    }
    return value->second.data;
}

bool FakeOsServices::regSetString(RegistryKey key, const std::string& name, const std::string& text)
{
    RegistryNode* node = registryNode(key);
    if (node == nullptr || refuseRegistryWrites) {
        return false;
    }
    // The closing zero is stored as part of the data, so "abc" has a size of 4. setRegistryValue
    // adds none and stores its data as given.
    setValue(*node, name, RegistryValue{kRegSz, text + '\0'});
    return true;
}

void FakeOsServices::setValue(RegistryNode& node, const std::string& name, RegistryValue value)
{
    RegistryValue& stored = node.values[Fold(name)];
    // An existing value keeps the spelling of its name from the first write. It has to be taken
    // over before the next line replaces the stored value.
    value.name = stored.name.empty() ? name : stored.name;
    stored = std::move(value);
}

void FakeOsServices::regCloseKey(RegistryKey key)
{
    // Closing a root does nothing and it stays usable. Closing another handle twice leaves a line
    // in the trace, where a test can notice it.
    if (roots_.count(key) == 0 && openKeys_.erase(key) == 0) {
        trace_.add("registry: close of a key that is not open");
    }
}

// Works on the tree directly, without a handle and regardless of the refusal switches, so a test
// can prepare values that the code under test may not write. Keys missing on the way are created.
void FakeOsServices::setRegistryValue(RegistryKey root, const std::string& keyPath, const std::string& name,
                                      std::uint32_t type, std::string data)
{
    RegistryNode* node = &roots_[root];
    for (const std::string& part : SplitPath(keyPath)) {
        RegistryNode& child = node->children[Fold(part)];
        if (child.name.empty()) {
            child.name = part;
        }
        node = &child;
    }
    setValue(*node, name, RegistryValue{type, std::move(data)});
}

// Walks the path without creating anything and gives null at the first missing part. An empty
// keyPath stands for a child with an empty name, not for the root, in agreement with
// setRegistryValue.
const FakeOsServices::RegistryNode* FakeOsServices::findRegistryPath(RegistryKey root, const std::string& keyPath) const
{
    const auto rootNode = roots_.find(root);
    if (rootNode == roots_.end()) {
        return nullptr;
    }
    const RegistryNode* node = &rootNode->second;
    for (const std::string& part : SplitPath(keyPath)) {
        const auto child = node->children.find(Fold(part));
        if (child == node->children.end()) {
            return nullptr;
        }
        node = &child->second;
    }
    return node;
}

std::optional<FakeOsServices::RegistryValue> FakeOsServices::registryValue(RegistryKey root, const std::string& keyPath,
                                                                           const std::string& name) const
{
    const RegistryNode* node = findRegistryPath(root, keyPath);
    if (node == nullptr) {
        return std::nullopt;
    }
    const auto value = node->values.find(Fold(name));
    if (value == node->values.end()) {
        return std::nullopt;
    }
    return value->second;
}

bool FakeOsServices::registryKeyExists(RegistryKey root, const std::string& keyPath) const
{
    return findRegistryPath(root, keyPath) != nullptr;
}

// Lists each key before its values, and those before its subkeys, with the names as first spelled.
// Two dumps can be compared to see what a run changed.
std::vector<std::string> FakeOsServices::registryDump() const
{
    std::vector<std::string> lines;
    // The function is named with its type because the lambda calls itself for the subkeys.
    const std::function<void(const RegistryNode&, const std::string&)> walk = [&](const RegistryNode& node,
                                                                                  const std::string& path) {
        lines.push_back(path);
        for (const auto& [name, value] : node.values) {
            std::string shown;
            for (char c : value.data) {
                // A zero byte is shown as a backslash and the digit 0, which makes a string's
                // closing zero visible.
                shown += c == '\0' ? std::string("\\0") : std::string(1, c);
            }
            lines.push_back(path + " [" + value.name + "] type " + std::to_string(value.type) + " = " + shown);
        }
        for (const auto& [name, child] : node.children) {
            walk(child, path + "\\" + child.name);
        }
    };
    for (const auto& [key, root] : roots_) {
        // Roots with nothing in them are left out, so an unused registry gives an empty list.
        if (!root.children.empty() || !root.values.empty()) {
            walk(root, root.name);
        }
    }
    return lines;
}

}  // namespace talvo::testing
