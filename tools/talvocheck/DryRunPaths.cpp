/*
 * Answers what the host holds at a Windows path, before any change the run makes. A path is
 * resolved to a folded key and a place, with its parts below the CD or installation root; those
 * parts are then walked through the host's folder listings. The questions about state, size, type
 * and readability are answered from where that walk ended. Const methods fill the caches, and a
 * folder once listed is not listed again, so later changes on the host may go unnoticed.
 */
#include "tools/talvocheck/DryRunPaths.h"

#include <algorithm>
#include <functional>

#include "platform/UnicodeCase.h"
#include "platform/PlatformErrors.h"
#include "platform/WindowsPath.h"

namespace talvo::check {

namespace {

// Keys are whole parts, each followed by a backslash: a key that begins with another's lies at or
// below it.
bool StartsWith(const std::string& key, const std::string& prefix)
{
    return key.compare(0, prefix.size(), prefix) == 0;
}

// What a walk that went the whole way found at its end.
HostState StateFound(const HostEntry& last)
{
    return {last.directory ? PathKind::Directory : PathKind::File, last.readOnly, last.hidden, 0};
}

}  // namespace

DryRunPaths::DryRunPaths(PathRoot cd, PathRoot install)
        : cd_(std::move(cd)),
          install_(std::move(install)),
          cdKey_(FoldCase(JoinedWindowsPath(cd_.windowsPath))),
          installKey_(FoldCase(JoinedWindowsPath(install_.windowsPath))),
          cdParts_(SplitWindowsPath(cd_.windowsPath).size()),
          installParts_(SplitWindowsPath(install_.windowsPath).size())
{}

const FolderIndex& DryRunPaths::indexOf(const FileTree& tree, const std::string& hostFolder) const
{
    // Walks keep pointers to entries of these listings, so a listing must stay in place for as
    // long as a walk that passed through it is kept.
    auto listing = listings_.find(hostFolder);
    if (listing == listings_.end()) {
        listing = listings_.emplace(hostFolder, FolderIndex(tree.list(hostFolder))).first;
        const std::vector<HostEntry>& entries = listing->second.entries();
        // Once true it stays true, and later listings are no longer searched.
        listedOtherEntries_ =
            listedOtherEntries_ ||
            std::any_of(entries.begin(), entries.end(), [](const HostEntry& entry) { return entry.maybeNoFile; });
    }
    return listing->second;
}

DryRunPaths::Known& DryRunPaths::known(const std::string& windowsPath) const
{
    // Few places: the paths that a long script asks about again and again are kept by the dry
    // run's own cache, and more places here would only spread what a step asks about over more
    // memory.
    constexpr std::size_t kRecentPaths = 1 << 10;
    if (recent_.empty()) {
        // Sized once and not again: latest_ points into this vector, and callers hold references
        // to its elements.
        recent_.resize(kRecentPaths);
    }
    // The checks of a line ask about its path one after the other: that is found without a hash.
    if (latest_ != nullptr && SameSpelling(latest_->path, windowsPath)) {
        return *latest_;
    }
    // Each path has exactly one possible place, so two paths that share it displace each other. A
    // reference from resolve or walkTo therefore holds only until another path is asked about.
    Known& slot = recent_[std::hash<std::string>{}(windowsPath) % kRecentPaths];
    // An empty key marks a place not used yet: every path has at least a drive.
    if (!SameSpelling(slot.path, windowsPath) || slot.resolved.key.empty()) {
        slot.path = windowsPath;
        slot.resolved = resolveAnew(windowsPath);
        // The old walk belongs to the path just displaced; if kept, it would answer for the new
        // one.
        slot.walked.reset();
    }
    latest_ = &slot;
    return slot;
}

const DryRunPaths::Walk& DryRunPaths::walkTo(const std::string& windowsPath) const
{
    Known& slot = known(windowsPath);
    // Walked only on demand, so that resolving a path alone lists no host folder.
    if (!slot.walked) {
        slot.walked = walk(slot.resolved.where);
    }
    return *slot.walked;
}

const Resolved& DryRunPaths::resolve(const std::string& windowsPath) const
{
    return known(windowsPath).resolved;
}

Resolved DryRunPaths::resolveAnew(const std::string& windowsPath) const
{
    std::string key = JoinedWindowsPath(windowsPath);
    FoldCaseInPlace(key);
    // Should one root lie inside the other, the deeper one owns its entries.
    const bool inCd = StartsWith(key, cdKey_);
    const bool inInstall = StartsWith(key, installKey_);
    const bool cdOwns = inCd && (!inInstall || cdKey_.size() >= installKey_.size());
    if (cdOwns || inInstall) {
        // The parts below a root keep their letter case: the host's entries are looked up by them.
        // They are kept for as long as the path is among those asked about lately, in a list of
        // their own length.
        const std::vector<std::string> parts = SplitWindowsPath(windowsPath);
        // The root's parts were counted by the same split, so exactly the root is cut off.
        const std::size_t rootParts = cdOwns ? cdParts_ : installParts_;
        return {std::move(key),
                {cdOwns ? Located::Place::Cd : Located::Place::Install,
                 std::vector<std::string>(parts.begin() + static_cast<std::ptrdiff_t>(rootParts), parts.end())}};
    }
    // The path is a folder on the way to a root. The closing backslash in each key keeps D:\C from
    // passing as a parent of D:\CD.
    if (StartsWith(cdKey_, key) || StartsWith(installKey_, key)) {
        return {std::move(key), {Located::Place::Above, {}}};
    }
    return {std::move(key), {Located::Place::Elsewhere, {}}};
}

DryRunPaths::Walk DryRunPaths::walk(const Located& where) const
{
    // Any place but the CD is taken for the installation folder, so callers must first rule out
    // Above and Elsewhere.
    const PathRoot& root = where.place == Located::Place::Cd ? cd_ : install_;
    Walk result{root.files, root.hostFolder, 0, nullptr};
    // A root with no host folder behind it resolves nothing: whatever is asked about below it
    // counts as missing.
    if (!root.hostFolder) {
        return result;
    }
    for (const std::string& part : where.parts) {
        // A file in the middle of the path ends the walk with `last` still on it, by which
        // hostFile recognises this case.
        if (result.last != nullptr && !result.last->directory) {
            break;
        }
        const FolderIndex& index = indexOf(*root.files, *result.hostPath);
        const HostEntry* entry = index.find(part);
        if (entry == nullptr) {
            // hostPath still names the folder that was searched, and unreadableFolderOn returns
            // it.
            result.unreadable = !index.readable();
            break;
        }
        // Links on the CD are not followed: stopping before the link is counted makes it, and what
        // lies beneath it, missing. Below the installation root they are walked like other
        // entries.
        if (entry->link && where.place == Located::Place::Cd) {
            result.link = true;
            break;
        }
        // These three advance together. If only Strecken exists of Strecken\a.txt, the walk ends
        // with resolved 1 of 2 and both hostPath and `last` at Strecken.
        result.hostPath = JoinHostPath(*result.hostPath, entry->name);
        result.last = entry;
        ++result.resolved;
    }
    return result;
}

HostState DryRunPaths::stateOf(const Located& where) const
{
    switch (where.place) {
    case Located::Place::Elsewhere: return {};
    case Located::Place::Above: return {PathKind::Directory};
    case Located::Place::Cd:
    case Located::Place::Install: break;
    }
    if (where.parts.empty()) {
        return {PathKind::Directory};
    }
    const Walk found = walk(where);
    // With at least one part, a full count means `last` is set; the test must come before it is
    // dereferenced.
    return found.resolved < where.parts.size() ? HostState{} : StateFound(*found.last);
}

HostState DryRunPaths::stateAt(const std::string& windowsPath) const
{
    const Located& where = locate(windowsPath);
    if ((where.place != Located::Place::Cd && where.place != Located::Place::Install) || where.parts.empty()) {
        return stateOf(where);
    }
    const Walk& found = walkTo(windowsPath);
    return found.resolved < where.parts.size() ? HostState{} : StateFound(*found.last);
}

std::optional<std::string> DryRunPaths::unreadableFolderOn(const std::string& windowsPath) const
{
    const Located& where = resolve(windowsPath).where;
    if (where.place != Located::Place::Cd && where.place != Located::Place::Install) {
        return std::nullopt;
    }
    // This asks about the same path as resolve did, so the place in the cache is not refilled and
    // `where` stays valid.
    const Walk& found = walkTo(windowsPath);
    return found.unreadable ? found.hostPath : std::nullopt;
}

bool DryRunPaths::linkOn(const std::string& windowsPath) const
{
    return locate(windowsPath).place == Located::Place::Cd && walkTo(windowsPath).link;
}

DryRunPaths::HostFile DryRunPaths::hostFile(const std::string& windowsPath) const
{
    const Located& where = resolve(windowsPath).where;
    if (where.place != Located::Place::Cd && where.place != Located::Place::Install) {
        return {{}, kErrorPathNotFound};
    }
    if (where.parts.empty()) {
        return {{}, kErrorAccessDenied};
    }
    const Walk& found = walkTo(windowsPath);
    const bool folderIsFile = found.resolved < where.parts.size() && found.last != nullptr && !found.last->directory;
    // For Strecken\Nord\a.txt, a walk that stops after Strecken gives 1 + 1 < 3, path not found.
    // One that stops after Nord gives 2 + 1 = 3, which means file not found, unless Nord is itself
    // a file.
    if (!found.hostPath || found.resolved + 1 < where.parts.size() || folderIsFile) {
        return {{}, kErrorPathNotFound};
    }
    if (found.resolved < where.parts.size()) {
        return {{}, kErrorFileNotFound};
    }
    if (found.last->directory) {
        return {{}, kErrorAccessDenied};
    }
    return {*found.hostPath, 0, found.tree};
}

std::optional<std::uint64_t> DryRunPaths::hostFileSize(const std::string& windowsPath) const
{
    const Located& where = resolve(windowsPath).where;
    if ((where.place != Located::Place::Cd && where.place != Located::Place::Install) || where.parts.empty()) {
        return std::nullopt;
    }
    const Walk& found = walkTo(windowsPath);
    if (found.resolved < where.parts.size() || found.last->directory) {
        return std::nullopt;
    }
    // The listing's size serves only where the entry is sure to be a file; otherwise the host is
    // asked, and what proves to be no file has no size.
    if (!found.last->maybeNoFile) {
        return found.last->size;
    }
    const HostFileInfo info = found.tree->inspect(*found.hostPath);
    return info.type == HostFileInfo::Type::File ? std::optional<std::uint64_t>(info.size) : std::nullopt;
}

HostFileInfo::Type DryRunPaths::hostTypeOf(const std::string& windowsPath) const
{
    const Located& where = resolve(windowsPath).where;
    if (where.place != Located::Place::Cd && where.place != Located::Place::Install) {
        return stateOf(where).kind == PathKind::Directory ? HostFileInfo::Type::Folder : HostFileInfo::Type::Missing;
    }
    if (where.parts.empty()) {
        return HostFileInfo::Type::Folder;
    }
    const Walk& found = walkTo(windowsPath);
    if (found.resolved < where.parts.size()) {
        return HostFileInfo::Type::Missing;
    }
    if (found.last->directory || !found.last->maybeNoFile) {
        return found.last->directory ? HostFileInfo::Type::Folder : HostFileInfo::Type::File;
    }
    // Keyed by the host's own names, so different spellings of one path share a single inspection.
    auto known = fileTypes_.find(*found.hostPath);
    if (known == fileTypes_.end()) {
        known = fileTypes_.emplace(*found.hostPath, found.tree->inspect(*found.hostPath).type).first;
    }
    return known->second;
}

}  // namespace talvo::check
