#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/talvocheck/FileTree.h"
#include "tools/talvocheck/FolderIndex.h"
#include "tools/talvocheck/Host.h"

namespace talvo::check {

// A folder as the installer sees it (a Windows path) and the host folder that stands behind it,
// with the files there (the host's own, or an image's); a root without a host folder is an empty
// stand-in.
struct PathRoot {
    std::string windowsPath;
    std::optional<std::string> hostFolder;
    const FileTree* files = &HostFiles();
};

enum class PathKind { Missing, File, Directory };

// Where a Windows path of the run lands: inside the CD or the installation folder, on the way
// to one of them (C:, C:\Spiele for C:\Spiele\Talvo), or elsewhere.
struct Located {
    enum class Place { Elsewhere, Above, Cd, Install } place = Place::Elsewhere;
    std::vector<std::string> parts;  // below the root
};

// What the host holds at a place, and for the dry run's own copies the line that made them.
struct HostState {
    PathKind kind = PathKind::Missing;
    bool readOnly = false;
    bool hidden = false;
    std::int64_t copiedByLine = 0;
};

// True for one spelling of a path. The paths that a run asks about one after the other mostly
// share their beginnings and part near their ends, so they are compared from the end.
inline bool SameSpelling(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.rbegin(), a.rend(), b.rbegin());
}

// A Windows path resolved once: its key and its place.
struct Resolved {
    std::string key;
    Located where;
};

// The one place that maps the installer's Windows paths to the host: names resolve as Windows
// resolves them (platform/WindowsPath.h, Unicode letter case), also where the host's file
// system tells case apart.
class DryRunPaths {
public:
    DryRunPaths(PathRoot cd, PathRoot install);
    // What it keeps of the paths asked about lately points into itself.
    DryRunPaths(const DryRunPaths&) = delete;
    DryRunPaths& operator=(const DryRunPaths&) = delete;

    const std::string& cdPath() const { return cd_.windowsPath; }
    const std::string& installPath() const { return install_.windowsPath; }
    bool installIsStandIn() const { return !install_.hostFolder; }
    const std::string& cdHostFolder() const { return *cd_.hostFolder; }
    const FileTree& cdFiles() const { return *cd_.files; }
    // A folder of the CD as listed once for every walk through it and for the look at its names.
    const FolderIndex& cdListing(const std::string& hostFolder) const { return indexOf(*cd_.files, hostFolder); }

    // The key is the path resolved and letter case folded: equal keys name the same entry. The
    // reference holds until the next call.
    const Resolved& resolve(const std::string& windowsPath) const;
    const Located& locate(const std::string& windowsPath) const { return resolve(windowsPath).where; }
    // What the host holds at that place; roots and the folders above them are directories.
    HostState stateOf(const Located& where) const;
    PathKind kindOf(const Located& where) const { return stateOf(where).kind; }
    // The same at a path, its walk through the host's folders made once while it is among the
    // paths asked about lately.
    HostState stateAt(const std::string& windowsPath) const;
    PathKind kindAt(const std::string& windowsPath) const { return stateAt(windowsPath).kind; }

    // The host path of a file below a root, or the Windows error number opening it would give
    // (2 for a missing file, 3 for a missing folder, 5 for a folder).
    struct HostFile {
        std::string path;
        int error = 0;
        const FileTree* tree = &HostFiles();  // that holds the path
    };
    HostFile hostFile(const std::string& windowsPath) const;

    // What the host holds at a path below a root: beside files and folders, a FIFO or a device,
    // which the listing shows as a file but which no copy reads to its end. Each file is asked
    // about once.
    HostFileInfo::Type hostTypeOf(const std::string& windowsPath) const;
    // The size of a file below a root, from its folder's listing where that tells; none for what
    // is no file.
    std::optional<std::uint64_t> hostFileSize(const std::string& windowsPath) const;

    // True while every entry of the folders listed so far is a file or a folder, none a FIFO or a
    // device (or one that the listing cannot tell apart from them): what a walk found a file is one.
    bool listsOnlyFilesAndFolders() const { return !listedOtherEntries_; }

    // The host folder on the way to a path below a root that cannot be listed, so that what lies
    // below it cannot be told; none when every folder on the way could be read.
    std::optional<std::string> unreadableFolderOn(const std::string& windowsPath) const;

    // True where a link of the CD folder stands on the way to a path of the CD or at it: a burned
    // CD holds no link that Windows reads, so the dry run follows none and finds nothing there.
    bool linkOn(const std::string& windowsPath) const;

private:
    struct Walk {
        const FileTree* tree = nullptr;
        std::optional<std::string> hostPath;
        std::size_t resolved = 0;  // parts found
        const HostEntry* last = nullptr;
        bool unreadable = false;  // stopped at a folder that cannot be listed
        bool link = false;        // stopped at a link, which is not followed
    };
    Walk walk(const Located& where) const;
    // The walk to a path below a root: the same each time, as neither folder changes.
    const Walk& walkTo(const std::string& windowsPath) const;
    struct Known {
        std::string path;
        Resolved resolved;
        std::optional<Walk> walked;
    };
    Known& known(const std::string& windowsPath) const;
    Resolved resolveAnew(const std::string& windowsPath) const;
    const FolderIndex& indexOf(const FileTree& tree, const std::string& hostFolder) const;

    PathRoot cd_;
    PathRoot install_;
    std::string cdKey_;
    std::string installKey_;
    std::size_t cdParts_;
    std::size_t installParts_;
    // Neither folder changes during a dry run, so each is listed and indexed once.
    mutable std::unordered_map<std::string, FolderIndex> listings_;
    mutable bool listedOtherEntries_ = false;
    mutable std::unordered_map<std::string, HostFileInfo::Type> fileTypes_;  // by host path
    // A run asks about the same few paths over and over (the folders on the way, talvo.exe, the
    // file of a line, which several checks of it ask about): what it asked about lately is kept,
    // with its walk, in a fixed number of places chosen by the path.
    mutable std::vector<Known> recent_;
    mutable Known* latest_ = nullptr;  // in `recent_`
};

}  // namespace talvo::check
