#pragma once

#include <string>
#include <vector>

#include "tools/talvocheck/BurnedNames.h"
#include "tools/talvocheck/DryRunPaths.h"

namespace talvo::check {

// What only the CD folder as a whole shows, before it is burnt: names that the author's disk
// keeps apart but the CD and Windows take for one, folders that cannot be read, links, which a
// burned CD does not hold, and names that burning changes. Paths as the author typed the CD folder ("cd/Strecken"), in
// UTF-8 (names that are none as Windows shows them).
struct CdNames {
    struct Collision {
        std::vector<std::string> paths;  // in the listing's order
    };
    struct Unreadable {
        std::string hostPath;
        std::string shown;
    };
    // A name that burning changes, or a folder it leaves out.
    struct Burned {
        BurnRisk::Kind kind;
        std::vector<std::string> parts;  // below the CD's root, its own name last
        std::string shown;
        bool folder = false;
    };
    std::vector<Collision> collisions;
    std::vector<Unreadable> unreadable;
    std::vector<std::string> links;
    std::vector<Burned> burned;  // none for an image, which is burned already
};

// Walks the CD folder of `paths`, shown below `typedRoot`: each real folder once, following no
// link, through the listings that the dry run's paths use too.
CdNames ScanCdNames(const DryRunPaths& paths, const std::string& typedRoot);

}  // namespace talvo::check
