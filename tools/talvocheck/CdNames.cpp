#include "tools/talvocheck/CdNames.h"

#include <set>
#include <unordered_map>

#include "platform/UnicodeCase.h"
#include "platform/WindowsPath.h"
#include "tools/talvocheck/Host.h"

namespace talvo::check {

namespace {

struct Folder {
    std::string host;
    std::string shown;
    std::vector<std::string> parts;  // below the CD's root
};

// Depth first in the listing's order. A link is named and not followed: a link to "/" would walk
// the whole file system. A folder reached twice all the same (a bind mount of a parent) is not
// entered again.
class Walker {
public:
    Walker(const DryRunPaths& paths, CdNames& names) : paths_(paths), files_(paths.cdFiles()), names_(names) {}

    void walkAll(const Folder& root)
    {
        if (enter(root)) {
            walk(root);
        }
    }

private:
    bool enter(const Folder& folder)
    {
        const std::optional<HostFileId> id = files_.identify(folder.host);
        return !id || visited_.insert(*id).second;  // without one, the listing tells it cannot be read
    }

    void walk(const Folder& folder)
    {
        const FolderIndex& listing = paths_.cdListing(folder.host);
        if (!listing.readable()) {
            names_.unreadable.push_back({folder.host, folder.shown});
            return;
        }
        const std::vector<HostEntry>& entries = listing.entries();
        // Each name as Windows compares it, in the order of the listing.
        std::unordered_map<std::string, std::size_t> byWindowsName;
        std::vector<std::vector<std::string>> groups;
        for (const HostEntry& entry : entries) {
            const std::string name = HostNameShown(entry.name);
            const std::string shown = JoinHostPath(folder.shown, name);
            const std::string key = FoldCase(WithoutTrailingBlanksAndDots(name));
            if (!key.empty()) {
                const auto [place, added] = byWindowsName.emplace(key, groups.size());
                if (added) {
                    groups.emplace_back();
                }
                groups[place->second].push_back(shown);
            }
            if (entry.link) {
                names_.links.push_back(shown);
            }
        }
        for (std::vector<std::string>& group : groups) {
            if (group.size() > 1) {
                names_.collisions.push_back({std::move(group)});
            }
        }
        for (const HostEntry& entry : entries) {
            std::vector<std::string> parts = folder.parts;
            parts.push_back(HostNameShown(entry.name));
            if (!files_.burned() && !entry.link) {
                for (const BurnRisk::Kind kind : BurnRisksOf(parts, entry.directory)) {
                    names_.burned.push_back({kind, parts, JoinHostPath(folder.shown, parts.back()), entry.directory});
                }
            }
            if (!entry.directory || entry.link) {
                continue;
            }
            Folder below{JoinHostPath(folder.host, entry.name), JoinHostPath(folder.shown, parts.back()),
                         std::move(parts)};
            if (enter(below)) {
                walk(below);
            }
        }
    }

    const DryRunPaths& paths_;
    const FileTree& files_;
    CdNames& names_;
    std::set<HostFileId> visited_;
};

}  // namespace

CdNames ScanCdNames(const DryRunPaths& paths, const std::string& typedRoot)
{
    CdNames names;
    Walker(paths, names).walkAll({paths.cdHostFolder(), typedRoot, {}});
    return names;
}

}  // namespace talvo::check
