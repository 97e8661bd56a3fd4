#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/talvocheck/CdNames.h"
#include "tools/talvocheck/Check.h"

namespace talvo::check {

// The warnings about what burning changes (code "cd-name"): at each entry that names a file so
// changed, or whose folder is, and at the CD path of every such name that no entry names.
class BurnedNameFindings {
public:
    explicit BurnedNameFindings(const CdNames& names) : names_(names) {}

    // True where burning changes a name of the CD.
    bool any() const { return !names_.burned.empty(); }
    // For an entry whose file lies on the CD at `parts` below its root, as the entry spells them;
    // the findings' places are left to the caller.
    std::vector<Finding> forEntry(const std::vector<std::string>& parts, const std::string& entry);
    // At the paths of the names that no entry named.
    std::vector<Finding> unnamed() const;

private:
    const CdNames& names_;
    std::set<std::size_t> named_;  // indexes of names_.burned
};

}  // namespace talvo::check
