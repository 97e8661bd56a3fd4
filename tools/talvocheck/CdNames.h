#pragma once

#include <string>
#include <vector>

namespace talvo::check {

// What only the CD folder as a whole shows, before it is burnt: names that the author's disk
// keeps apart but the CD and Windows take for one, and folders that cannot be read.
struct CdNames {
    // Paths as the author typed the CD folder ("cd/Strecken"), in Windows-1252.
    struct Collision {
        std::vector<std::string> paths;
    };
    struct Unreadable {
        std::string hostPath;
        std::string shown;
    };
    std::vector<Collision> collisions;
    std::vector<Unreadable> unreadable;
};

// Walks the CD folder `hostRoot`, shown below `typedRoot` (Windows-1252).
CdNames ScanCdNames(const std::string& hostRoot, const std::string& typedRoot);

}  // namespace talvo::check
