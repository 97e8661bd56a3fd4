#include "install/LookBeforeChange.h"

#include <algorithm>
#include <unordered_map>
#include <memory>
#include <optional>
#include <utility>

#include "install/EntryPaths.h"
#include "install/RunRecord.h"
#include "install/ScriptEntries.h"
#include "install/ScriptReader.h"
#include "install/SectionWalk.h"
#include "platform/CopyTemporaryName.h"
#include "platform/PlatformErrors.h"
#include "platform/UnicodeCase.h"
#include "platform/WindowsPath.h"

namespace talvo {

namespace {

// Every spelling that Windows resolves to one file gives one key: letter case, either separator,
// "." and ".." parts, and the blanks and dots that Windows drops from the end.
std::string KeyOf(const std::string& path)
{
    std::string key = JoinedWindowsPath(path);
    FoldCaseInPlace(key);
    return key;
}

// The folder that holds a path, without its final separator unless it is a drive's root.
std::string FolderOf(const std::string& path)
{
    std::string folder = FolderPart(path);
    if (folder.size() > 1 && IsPathSeparator(folder.back()) && folder[folder.size() - 2] != ':') {
        folder.pop_back();
    }
    return folder;
}

std::uint64_t RoundedUpToClusters(std::uint64_t bytes, std::uint64_t clusterSize)
{
    return clusterSize == 0 ? bytes : (bytes + clusterSize - 1) / clusterSize * clusterSize;
}

// Each path once, however the script spells it: the place where a key was met first. A long
// script's targets share long beginnings, which a hash of the key passes over where an ordered map
// would compare them again at every level. (One kind of map for every list here keeps the program
// small.)
class FirstPlaces {
public:
    // The place of the key's first mention; `next` when this is the first.
    std::size_t placeOf(const std::string& path, std::size_t next)
    {
        return places_.try_emplace(KeyOf(path), next).first->second;
    }

private:
    std::unordered_map<std::string, std::size_t> places_;
};

// Paths in the script's order, each once.
class PathList {
public:
    void add(const std::string& path)
    {
        if (firsts_.placeOf(path, paths_.size()) == paths_.size()) {
            paths_.push_back(path);
        }
    }
    std::vector<std::string> take() { return std::move(paths_); }

private:
    FirstPlaces firsts_;
    std::vector<std::string> paths_;
};

// A target of the run's copies, counted once however often the script copies to it: it needs room
// for the largest file it is given.
struct CopyTarget {
    std::string path;
    std::optional<std::uint64_t> largestSource;  // none when a source's size is unknown
};

// What the copies need on one volume.
struct VolumeNeed {
    VolumeSpace space;
    std::uint64_t addedBytes = 0;
    std::uint64_t largestCopy = 0;
    bool unknown = false;  // a size could not be found out: no finding
};

// A file of the CD that the run reads: copies, starts or hands over.
struct CdFile {
    std::string path;
    std::uint64_t size;
};

class Look : private SectionWalker {
public:
    Look(OsServices& os, const std::string& installPath, const std::function<void()>& betweenEntries,
         CdReadWatcher* reader)
            : os_(os),
              installPath_(installPath),
              sourceFolder_(os.currentDirectory()),
              betweenEntries_(betweenEntries),
              reader_(reader)
    {}

    LookFindings find(const std::string& scriptPath)
    {
        // Talvo itself first: when it runs, it is the program the user has to close.
        checkInUse(JoinPath(installPath_, "talvo.exe"));
        {
            ScriptReader script(os_.openTextFile(scriptPath));
            if (ReadHeader(script, *this)) {
                WalkSections(script, *this);
            }
        }
        LookFindings found;
        found.leftovers = findLeftovers();
        found.shortages = findShortages(found.leftovers);
        if (reader_ != nullptr) {
            readCd(found);
        }
        found.missingOnCd = missing_.take();
        found.inUse = inUse_.take();
        return found;
    }

private:
    void lineRead(ScriptSection) override {}
    void sectionBegins(ScriptSection) override {}
    void updatesBegin() override {}
    void betweenLines(ScriptSection) override { betweenEntries_(); }
    bool updatesEnded() override { return true; }
    bool entry(const ScriptEntry& entry) override;

    void checkInUse(const std::string& path);
    std::vector<std::string> findLeftovers();
    void addLeftoversOf(const std::string& record, PathList& leftovers);
    bool liesInInstallFolder(const std::string& path) const;
    void readCd(LookFindings& found);
    std::vector<VolumeShortage> findShortages(const std::vector<std::string>& leftovers);
    void addCopy(const std::string& target, std::optional<std::uint64_t> size);
    // The volume that a target lands on: that of its nearest folder that exists, since the run
    // creates the others there.
    std::optional<VolumeSpace> volumeOf(const std::string& target);
    std::optional<std::uint64_t> replacedSize(const std::string& target);

    OsServices& os_;
    const std::string& installPath_;
    const std::string sourceFolder_;
    const std::function<void()>& betweenEntries_;
    CdReadWatcher* reader_;
    PathList missing_;
    FirstPlaces readPlaces_;
    std::vector<CdFile> toRead_;
    PathList inUse_;
    // Each target once, whatever the script's length: only what the need of its volume takes.
    FirstPlaces targetPlaces_;
    std::vector<CopyTarget> targets_;
    FirstPlaces folders_;  // of the targets, by their place in `volumes_`
    std::vector<std::optional<VolumeSpace>> volumes_;
};

bool Look::entry(const ScriptEntry& entry)
{
    if (entry.fault != EntryFault::None) {
        return true;
    }
    const std::string source = SourceOf(entry, sourceFolder_);
    const std::string target = TargetOf(entry, installPath_);
    // The run gives such an entry its own failure line; Windows holds no file by a name too long
    // for it, and is never asked about one.
    if (TooLongForWindows(source) || TooLongForWindows(target)) {
        return true;
    }
    // The empty add-on line hands the manager the CD's folder, which is no file.
    const bool namesAFile = !source.empty() && !(entry.step == EntryStep::AddOn && entry.line.empty());
    // A file whose size the system tells exists; the file test is asked only about the others.
    std::optional<std::uint64_t> size;
    bool onCd = true;
    if (namesAFile) {
        size = os_.fileSize(source);
        onCd = size || os_.fileExists(source);
    }
    if (!onCd) {
        missing_.add(source);
    } else if (reader_ != nullptr && size && entry.step != EntryStep::Delete &&
               readPlaces_.placeOf(source, toRead_.size()) == toRead_.size()) {
        // Only a file whose size the system tells is read: that is a file, where a name can also lead
        // to a device or a pipe that never ends. Without a reader (TalvoCheck's dry run) nothing is
        // read, and no list of the CD's files is kept.
        toRead_.push_back({source, *size});
    }
    if (!target.empty()) {
        if (entry.step != EntryStep::Delete && onCd) {
            addCopy(target, size);
        }
        checkInUse(target);
    }
    return true;
}

void Look::checkInUse(const std::string& path)
{
    if (os_.fileInUse(path)) {
        inUse_.add(path);
    }
}

// Only what the record names is this program's: a file of the same pattern that a player keeps
// there stays. Without a record nothing is removed.
std::vector<std::string> Look::findLeftovers()
{
    PathList leftovers;
    for (const char* name : {kRecordName, kOlderRecordName}) {
        addLeftoversOf(JoinPath(installPath_, name), leftovers);
    }
    return leftovers.take();
}

void Look::addLeftoversOf(const std::string& record, PathList& leftovers)
{
    if (TooLongForWindows(record)) {
        return;
    }
    std::string text;
    try {
        const std::unique_ptr<ByteSource> source = os_.openTextFile(record);
        char buffer[16384];
        for (std::size_t read = source->read(buffer, sizeof buffer); read != 0;
             read = source->read(buffer, sizeof buffer)) {
            text.append(buffer, read);
            betweenEntries_();
        }
    } catch (const InOutError&) {
        // A record that is not there, or cannot be read, names nothing.
        return;
    }
    const std::string begun = kCopyBegunLine;
    for (std::size_t at = text.find(begun); at != std::string::npos; at = text.find(begun, at)) {
        at += begun.size();
        const std::size_t end = text.find_first_of("\r\n", at);
        const std::string path = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (IsCopyTemporaryName(FileNamePart(path)) && liesInInstallFolder(path) && !TooLongForWindows(path) &&
            (os_.fileSize(path) || os_.fileExists(path))) {
            leftovers.add(path);
        }
        betweenEntries_();
    }
}

// The record is a file that anybody who may write the folder can change: it names nothing to
// remove outside the installation folder.
bool Look::liesInInstallFolder(const std::string& path) const
{
    const std::vector<std::string> folder = SplitWindowsPath(FoldCase(installPath_));
    const std::vector<std::string> parts = SplitWindowsPath(FoldCase(path));
    return parts.size() > folder.size() && std::equal(folder.begin(), folder.end(), parts.begin());
}

void Look::readCd(LookFindings& found)
{
    if (toRead_.empty()) {
        return;
    }
    std::uint64_t total = 0;
    for (const CdFile& file : toRead_) {
        total += file.size;
    }
    reader_->readingBegins(total);
    std::uint64_t done = 0;
    std::vector<char> buffer;
    for (const CdFile& file : toRead_) {
        const std::uint64_t before = done;
        const ReadOutcome outcome = ReadToEnd(os_, file.path, file.size, buffer, [&](std::size_t got) {
            // A file that grew since its size was asked moves the bar no further than its share.
            done = std::min(done + got, before + file.size);
            return reader_->bytesRead(done);
        });
        if (outcome == ReadOutcome::Stopped) {
            found.stopped = true;
            return;
        }
        if (outcome == ReadOutcome::Unreadable) {
            found.unreadable.push_back(file.path);
        }
        done = before + file.size;
    }
}

void Look::addCopy(const std::string& target, std::optional<std::uint64_t> size)
{
    // A target on a volume whose free space the system does not tell has no need to count, and
    // is not kept.
    if (!volumeOf(target)) {
        return;
    }
    const std::size_t place = targetPlaces_.placeOf(target, targets_.size());
    if (place == targets_.size()) {
        targets_.push_back({target, size});
        return;
    }
    std::optional<std::uint64_t>& largest = targets_[place].largestSource;
    largest = largest && size ? std::optional<std::uint64_t>(std::max(*largest, *size)) : std::nullopt;
}

std::optional<VolumeSpace> Look::volumeOf(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::size_t place = folders_.placeOf(folder, volumes_.size());
    if (place == volumes_.size()) {
        std::string existing = folder;
        while (!os_.directoryExists(existing)) {
            const std::string parent = FolderOf(existing);
            if (parent.size() >= existing.size()) {
                break;
            }
            existing = parent;
        }
        volumes_.push_back(os_.volumeSpace(existing));
    }
    return volumes_[place];
}

std::optional<std::uint64_t> Look::replacedSize(const std::string& target)
{
    if (const std::optional<std::uint64_t> size = os_.fileSize(target)) {
        return size;
    }
    return os_.fileExists(target) ? std::nullopt : std::optional<std::uint64_t>(0);
}

std::vector<VolumeShortage> Look::findShortages(const std::vector<std::string>& leftovers)
{
    std::vector<VolumeNeed> needs;
    FirstPlaces volumes;
    std::unordered_map<std::string, std::uint64_t> freedByVolume;
    for (const std::string& leftover : leftovers) {
        betweenEntries_();
        const std::optional<VolumeSpace> space = volumeOf(leftover);
        const std::optional<std::uint64_t> size = os_.fileSize(leftover);
        if (space && size) {
            freedByVolume[KeyOf(space->volume)] += RoundedUpToClusters(*size, space->clusterSize);
        }
    }
    for (const CopyTarget& target : targets_) {
        betweenEntries_();
        // Only a target on a volume that tells its space is kept.
        const VolumeSpace space = *volumeOf(target.path);
        const std::size_t place = volumes.placeOf(space.volume, needs.size());
        if (place == needs.size()) {
            needs.push_back({space});
        }
        VolumeNeed& need = needs[place];
        const std::optional<std::uint64_t> replaced = target.largestSource ? replacedSize(target.path) : std::nullopt;
        if (!replaced) {
            need.unknown = true;
            continue;
        }
        // The file replaced frees the whole clusters it takes up.
        const std::uint64_t copy = RoundedUpToClusters(*target.largestSource, need.space.clusterSize);
        const std::uint64_t freed = RoundedUpToClusters(*replaced, need.space.clusterSize);
        need.addedBytes += copy > freed ? copy - freed : 0;
        need.largestCopy = std::max(need.largestCopy, copy);
    }
    std::vector<VolumeShortage> shortages;
    for (const VolumeNeed& need : needs) {
        const std::uint64_t needed = need.addedBytes + need.largestCopy;
        const std::uint64_t free = need.space.freeBytes + freedByVolume[KeyOf(need.space.volume)];
        if (!need.unknown && needed > free) {
            shortages.push_back({need.space.volume, needed, free});
        }
    }
    return shortages;
}

}  // namespace

bool LookFindings::isUnreadable(const std::string& path) const
{
    // Asked of every copy the run makes, where most CDs read whole.
    if (unreadable.empty()) {
        return false;
    }
    const std::string key = KeyOf(path);
    return std::any_of(unreadable.begin(), unreadable.end(),
                       [&](const std::string& file) { return KeyOf(file) == key; });
}

LookFindings LookBeforeFirstChange(OsServices& os, const std::string& scriptPath, const std::string& installPath,
                                   const std::function<void()>& betweenEntries, CdReadWatcher* reader)
{
    return Look(os, installPath, betweenEntries, reader).find(scriptPath);
}

}  // namespace talvo
