#include "tools/talvocheck/CdNames.h"

#include <unordered_map>

#include "platform/UnicodeCase.h"
#include "platform/WindowsPath.h"
#include "tools/talvocheck/Host.h"

namespace talvo::check {

namespace {

// Deeper than any CD's folders; a link that leads back up must not make the walk endless.
constexpr int kDeepestFolder = 32;

class Walker {
public:
    explicit Walker(CdNames& names) : names_(names) {}

    void walk(const std::string& hostFolder, const std::string& shownFolder, int depth)
    {
        const std::optional<std::vector<HostEntry>> entries = ListHostFolder(hostFolder);
        if (!entries) {
            names_.unreadable.push_back({hostFolder, shownFolder});
            return;
        }
        // Each name as Windows compares it, in the order of the listing.
        std::unordered_map<std::string, std::size_t> byWindowsName;
        std::vector<std::vector<std::string>> groups;
        for (const HostEntry& entry : *entries) {
            const std::string shown = JoinHostPath(shownFolder, HostNameAsUtf8(entry.name).value_or(entry.name));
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
            if (entry.directory && depth < kDeepestFolder) {
                walk(JoinHostPath(hostFolder, entry.name),
                     JoinHostPath(shownFolder, HostNameAsUtf8(entry.name).value_or(entry.name)), depth + 1);
            }
        }
    }

private:
    CdNames& names_;
};

}  // namespace

CdNames ScanCdNames(const std::string& hostRoot, const std::string& typedRoot)
{
    CdNames names;
    Walker(names).walk(hostRoot, typedRoot, 0);
    return names;
}

}  // namespace talvo::check
