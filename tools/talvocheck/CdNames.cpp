#include "tools/talvocheck/CdNames.h"

#include <algorithm>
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
        // Each name as Windows compares it, in the order of the listing. A folder of the CD holds
        // many thousand names, nearly all of a fold of their own: only a name met again makes a
        // group, which then lists every entry of its fold.
        struct Fold {
            std::size_t first;
            std::size_t group = kNoGroup;
        };
        std::unordered_map<std::string, Fold> byWindowsName;
        std::vector<std::vector<std::size_t>> groups;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const HostEntry& entry = entries[i];
            const std::string key = FoldCase(WithoutTrailingBlanksAndDots(HostNameShown(entry.name)));
            if (!key.empty()) {
                const auto [place, added] = byWindowsName.emplace(key, Fold{i});
                Fold& fold = place->second;
                if (!added && fold.group == kNoGroup) {
                    fold.group = groups.size();
                    groups.push_back({fold.first});
                }
                if (!added) {
                    groups[fold.group].push_back(i);
                }
            }
            if (entry.link) {
                names_.links.push_back(JoinHostPath(folder.shown, HostNameShown(entry.name)));
            }
        }
        // In the order of their first names, as the listing has them.
        std::sort(
            groups.begin(), groups.end(),
            [](const std::vector<std::size_t>& a, const std::vector<std::size_t>& b) { return a.front() < b.front(); });
        for (const std::vector<std::size_t>& group : groups) {
            CdNames::Collision collision;
            for (const std::size_t i : group) {
                collision.paths.push_back(JoinHostPath(folder.shown, HostNameShown(entries[i].name)));
            }
            names_.collisions.push_back(std::move(collision));
        }
        std::vector<std::string> parts = folder.parts;
        for (const HostEntry& entry : entries) {
            parts.push_back(HostNameShown(entry.name));
            if (!files_.burned() && !entry.link) {
                for (const BurnRisk::Kind kind : BurnRisksOf(parts, entry.directory)) {
                    names_.burned.push_back({kind, parts, JoinHostPath(folder.shown, parts.back()), entry.directory});
                }
            }
            if (entry.directory && !entry.link) {
                Folder below{JoinHostPath(folder.host, entry.name), JoinHostPath(folder.shown, parts.back()), parts};
                if (enter(below)) {
                    walk(below);
                }
            }
            parts.pop_back();
        }
    }

    static constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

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
