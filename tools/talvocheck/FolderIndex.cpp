#include "tools/talvocheck/FolderIndex.h"

#include "platform/UnicodeCase.h"
#include "platform/WindowsPath.h"

namespace talvo::check {

FolderIndex::FolderIndex(std::optional<std::vector<HostEntry>> entries)
        : readable_(entries.has_value()), entries_(std::move(entries).value_or(std::vector<HostEntry>()))
{
    windowsNames_.reserve(entries_.size());
    firstByFold_.reserve(entries_.size());
    nextOfFold_.assign(entries_.size(), kNone);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::optional<std::string> name = HostNameAsUtf8(entries_[i].name);
        // A name the code page cannot hold, or one that ends in a blank or dot, which Windows
        // always drops from what it is asked for: no ANSI call reaches either entry.
        if (name && !name->empty() && WithoutTrailingBlanksAndDots(*name) == *name) {
            const auto [first, added] = firstByFold_.emplace(FoldCase(*name), i);
            if (!added) {
                std::size_t last = first->second;
                while (nextOfFold_[last] != kNone) {
                    last = nextOfFold_[last];
                }
                nextOfFold_[last] = i;
            }
        }
        windowsNames_.push_back(name.value_or(std::string()));
    }
}

const HostEntry* FolderIndex::find(const std::string& name) const
{
    const std::string wanted(WithoutTrailingBlanksAndDots(name));
    const auto found = firstByFold_.find(FoldCase(wanted));
    if (found == firstByFold_.end()) {
        return nullptr;
    }
    // The name that is spelt as asked wins; most folds have one entry, which needs no comparing.
    const std::size_t firstOfFold = found->second;
    if (nextOfFold_[firstOfFold] != kNone) {
        for (std::size_t i = firstOfFold; i != kNone; i = nextOfFold_[i]) {
            if (windowsNames_[i] == wanted) {
                return &entries_[i];
            }
        }
    }
    return &entries_[firstOfFold];
}

}  // namespace talvo::check
