#pragma once

#include <string>
#include <vector>

namespace talvo::check {

// What only the CD folder as a whole shows, before it is burnt: names that the author's disk
// keeps apart but the CD and Windows take for one, folders that cannot be read, and folder links
// that lead to a folder the walk has been in already. Paths as the author typed the CD folder
// ("cd/Strecken"), in UTF-8.
struct CdNames {
    struct Collision {
        std::vector<std::string> paths;  // in the listing's order
    };
    struct Unreadable {
        std::string hostPath;
        std::string shown;
    };
    struct LinkLoop {
        std::string link;
        std::string leadsTo;  // the folder it shows again, as first found
    };
    std::vector<Collision> collisions;
    std::vector<Unreadable> unreadable;
    std::vector<LinkLoop> linkLoops;
};

// Walks the CD folder `hostRoot`, shown below `typedRoot`: each real folder once, whatever links
// lead to it.
CdNames ScanCdNames(const std::string& hostRoot, const std::string& typedRoot);

}  // namespace talvo::check
