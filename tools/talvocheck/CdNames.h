#pragma once

#include <string>
#include <vector>

namespace talvo::check {

// What only the CD folder as a whole shows, before it is burnt: names that the author's disk
// keeps apart but the CD and Windows take for one, folders that cannot be read, and links, which
// a burned CD does not hold. Paths as the author typed the CD folder ("cd/Strecken"), in UTF-8
// (names that are none as Windows shows them).
struct CdNames {
    struct Collision {
        std::vector<std::string> paths;  // in the listing's order
    };
    struct Unreadable {
        std::string hostPath;
        std::string shown;
    };
    std::vector<Collision> collisions;
    std::vector<Unreadable> unreadable;
    std::vector<std::string> links;
};

// Walks the CD folder `hostRoot`, shown below `typedRoot`: each real folder once, following no
// link.
CdNames ScanCdNames(const std::string& hostRoot, const std::string& typedRoot);

}  // namespace talvo::check
