#include "tools/talvocheck/CdNames.h"

#include <deque>
#include <map>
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

// Real folders first, depth first in the listing's order; the folders behind links after them,
// so that a link to a folder of the CD finds it visited under its own name. A folder already
// visited, by a link to itself or to a parent among others, is not entered again: two such links
// would otherwise double the walk at every level.
class Walker {
public:
    Walker(const FileTree& files, CdNames& names) : files_(files), names_(names) {}

    void walkAll(const Folder& root)
    {
        if (const std::optional<HostFileId> id = files_.identify(root.host)) {
            visited_.emplace(*id, root.shown);
        }
        walk(root);
        while (!links_.empty()) {
            const Folder link = std::move(links_.front());
            links_.pop_front();
            if (enter(link)) {
                walk(link);
            }
        }
    }

private:
    // False for a folder visited already, which is then named as a loop.
    bool enter(const Folder& folder)
    {
        const std::optional<HostFileId> id = files_.identify(folder.host);
        if (!id) {
            return true;  // the listing tells it cannot be read
        }
        const auto [place, added] = visited_.emplace(*id, folder.shown);
        if (!added) {
            names_.linkLoops.push_back({folder.shown, place->second});
        }
        return added;
    }

    void walk(const Folder& folder)
    {
        const std::optional<std::vector<HostEntry>> entries = files_.list(folder.host);
        if (!entries) {
            names_.unreadable.push_back({folder.host, folder.shown});
            return;
        }
        // Each name as Windows compares it, in the order of the listing.
        std::unordered_map<std::string, std::size_t> byWindowsName;
        std::vector<std::vector<std::string>> groups;
        for (const HostEntry& entry : *entries) {
            const std::string shown = JoinHostPath(folder.shown, HostNameAsUtf8(entry.name).value_or(entry.name));
            if (const std::optional<std::string> name = HostNameAsUtf8(entry.name)) {
                const std::string key = FoldCase(WithoutTrailingBlanksAndDots(*name));
                if (!key.empty()) {
                    const auto [place, added] = byWindowsName.emplace(key, groups.size());
                    if (added) {
                        groups.emplace_back();
                    }
                    groups[place->second].push_back(shown);
                }
            }
        }
        for (std::vector<std::string>& group : groups) {
            if (group.size() > 1) {
                names_.collisions.push_back({std::move(group)});
            }
        }
        for (const HostEntry& entry : *entries) {
            std::vector<std::string> parts = folder.parts;
            parts.push_back(HostNameAsUtf8(entry.name).value_or(entry.name));
            if (!files_.burned()) {
                for (const BurnRisk::Kind kind : BurnRisksOf(parts, entry.directory)) {
                    names_.burned.push_back({kind, parts, JoinHostPath(folder.shown, parts.back()), entry.directory});
                }
            }
            if (!entry.directory) {
                continue;
            }
            Folder below{JoinHostPath(folder.host, entry.name),
                         JoinHostPath(folder.shown, HostNameAsUtf8(entry.name).value_or(entry.name)), std::move(parts)};
            if (entry.link) {
                links_.push_back(std::move(below));
            } else if (enter(below)) {
                walk(below);
            }
        }
    }

    const FileTree& files_;
    CdNames& names_;
    std::map<HostFileId, std::string> visited_;  // each folder's identity, and where it was first found
    std::deque<Folder> links_;
};

}  // namespace

CdNames ScanCdNames(const FileTree& files, const std::string& hostRoot, const std::string& typedRoot)
{
    CdNames names;
    Walker(files, names).walkAll({hostRoot, typedRoot, {}});
    return names;
}

}  // namespace talvo::check
