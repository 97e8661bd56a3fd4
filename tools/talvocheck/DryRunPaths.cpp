#include "tools/talvocheck/DryRunPaths.h"

#include <algorithm>

#include "platform/WindowsPath.h"
#include "tools/talvocheck/Cp1252.h"
#include "tools/talvocheck/Host.h"

namespace talvo::check {

namespace {

bool StartsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix)
{
    return path.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), path.begin(),
                      [](const std::string& a, const std::string& b) { return FoldCase(a) == FoldCase(b); });
}

}  // namespace

// The host entry that Windows would open for `name`; an exact match wins over one that differs
// in letter case only, since a case-sensitive host folder can hold both.
std::optional<HostEntry> DryRunPaths::findEntry(const std::string& folder, const std::string& name) const
{
    auto listing = listings_.find(folder);
    if (listing == listings_.end()) {
        listing = listings_.emplace(folder, ListHostFolder(folder)).first;
    }
    const std::vector<HostEntry>& entries = listing->second;
    std::optional<HostEntry> found;
    for (const HostEntry& entry : entries) {
        const std::optional<std::string> windowsName = HostNameAsCp1252(entry.name);
        if (!windowsName) {
            continue;
        }
        if (*windowsName == name) {
            return entry;
        }
        if (!found && FoldCase(*windowsName) == FoldCase(name)) {
            found = entry;
        }
    }
    return found;
}

DryRunPaths::DryRunPaths(PathRoot cd, PathRoot install) : cd_(std::move(cd)), install_(std::move(install)) {}

Located DryRunPaths::locate(const std::string& windowsPath) const
{
    const std::vector<std::string> parts = SplitWindowsPath(windowsPath);
    const std::vector<std::string> cd = SplitWindowsPath(cd_.windowsPath);
    const std::vector<std::string> install = SplitWindowsPath(install_.windowsPath);
    // Should one root lie inside the other, the deeper one owns its entries.
    const bool inCd = StartsWith(parts, cd);
    const bool inInstall = StartsWith(parts, install);
    if (inCd && (!inInstall || cd.size() >= install.size())) {
        return {Located::Place::Cd, {parts.begin() + static_cast<std::ptrdiff_t>(cd.size()), parts.end()}};
    }
    if (inInstall) {
        return {Located::Place::Install, {parts.begin() + static_cast<std::ptrdiff_t>(install.size()), parts.end()}};
    }
    if (StartsWith(cd, parts) || StartsWith(install, parts)) {
        return {Located::Place::Above, {}};
    }
    return {Located::Place::Elsewhere, {}};
}

std::string DryRunPaths::key(const std::string& windowsPath) const
{
    std::string key;
    for (const std::string& part : SplitWindowsPath(windowsPath)) {
        key += FoldCase(part) + "\\";
    }
    return key;
}

DryRunPaths::Walk DryRunPaths::walk(const Located& where) const
{
    const std::optional<std::string>& root = where.place == Located::Place::Cd ? cd_.hostFolder : install_.hostFolder;
    Walk result{root, 0, true};
    if (!root) {
        return result;
    }
    for (const std::string& part : where.parts) {
        if (!result.directory) {
            break;
        }
        const std::optional<HostEntry> entry = findEntry(*result.hostPath, part);
        if (!entry) {
            break;
        }
        result.hostPath = JoinHostPath(*result.hostPath, entry->name);
        result.directory = entry->directory;
        ++result.resolved;
    }
    return result;
}

PathKind DryRunPaths::kindOf(const Located& where) const
{
    switch (where.place) {
    case Located::Place::Elsewhere: return PathKind::Missing;
    case Located::Place::Above: return PathKind::Directory;
    case Located::Place::Cd:
    case Located::Place::Install: break;
    }
    if (where.parts.empty()) {
        return PathKind::Directory;
    }
    const Walk found = walk(where);
    if (found.resolved < where.parts.size()) {
        return PathKind::Missing;
    }
    return found.directory ? PathKind::Directory : PathKind::File;
}

DryRunPaths::HostFile DryRunPaths::hostFile(const std::string& windowsPath) const
{
    constexpr int kFileNotFound = 2;
    constexpr int kPathNotFound = 3;
    constexpr int kAccessDenied = 5;
    const Located where = locate(windowsPath);
    if (where.place != Located::Place::Cd && where.place != Located::Place::Install) {
        return {{}, kPathNotFound};
    }
    if (where.parts.empty()) {
        return {{}, kAccessDenied};
    }
    const Walk found = walk(where);
    const bool folderIsFile = found.resolved < where.parts.size() && !found.directory;
    if (!found.hostPath || found.resolved + 1 < where.parts.size() || folderIsFile) {
        return {{}, kPathNotFound};
    }
    if (found.resolved < where.parts.size()) {
        return {{}, kFileNotFound};
    }
    if (found.directory) {
        return {{}, kAccessDenied};
    }
    return {*found.hostPath, 0};
}

}  // namespace talvo::check
