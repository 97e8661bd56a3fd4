#include "tools/talvocheck/FolderIndex.h"

#include "platform/UnicodeCase.h"
#include "platform/WindowsPath.h"

namespace talvo::check {

FolderIndex::FolderIndex(std::optional<std::vector<HostEntry>> entries)
        : readable_(entries.has_value()), entries_(std::move(entries).value_or(std::vector<HostEntry>()))
{
    windowsNames_.reserve(entries_.size());
    byFold_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::optional<std::string> name = HostNameAsUtf8(entries_[i].name);
        // A name the code page cannot hold, or one that ends in a blank or dot, which Windows
        // always drops from what it is asked for: no ANSI call reaches either entry.
        if (name && !name->empty() && WithoutTrailingBlanksAndDots(*name) == *name) {
            byFold_[FoldCase(*name)].push_back(i);
        }
        windowsNames_.push_back(name.value_or(std::string()));
    }
}

const HostEntry* FolderIndex::find(const std::string& name) const
{
    const std::string wanted(WithoutTrailingBlanksAndDots(name));
    const auto bucket = byFold_.find(FoldCase(wanted));
    if (bucket == byFold_.end()) {
        return nullptr;
    }
    for (const std::size_t i : bucket->second) {
        if (windowsNames_[i] == wanted) {
            return &entries_[i];
        }
    }
    return &entries_[bucket->second.front()];
}

}  // namespace talvo::check
