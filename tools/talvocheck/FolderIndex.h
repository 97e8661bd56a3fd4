#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/talvocheck/Host.h"

namespace talvo::check {

// One host folder's listing, indexed the way Windows finds a name in it: by the name's letter
// case fold (platform/UnicodeCase.h). A case-sensitive host folder can hold names that differ in case only; the
// exact one wins, otherwise the first in the listing's order.
class FolderIndex {
public:
    // No entries: a folder that cannot be listed.
    explicit FolderIndex(std::optional<std::vector<HostEntry>> entries);

    bool readable() const { return readable_; }
    // In the listing's order.
    const std::vector<HostEntry>& entries() const { return entries_; }

    // The entry Windows would open for `name` (trailing blanks and dots dropped, as Windows
    // drops them); none for a name no entry answers to.
    const HostEntry* find(const std::string& name) const;

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    bool readable_;
    std::vector<HostEntry> entries_;
    std::vector<std::string> windowsNames_;  // as the installer's ANSI calls see them
    // The first entry of each fold, and for each entry the next one of its fold: a folder of the
    // CD holds many thousand names, nearly all of a fold of their own.
    std::unordered_map<std::string, std::size_t> firstByFold_;
    std::vector<std::size_t> nextOfFold_;
};

}  // namespace talvo::check
