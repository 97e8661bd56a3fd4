#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace talvo::check {

// What burning changes of a name that a CD folder holds. Windows reads a CD's Joliet tree (no
// Rock Ridge), and the tools that write it keep Joliet's and ISO 9660's limits each in their own
// way: genisoimage 1.1.11 and xorriso 1.5.4 (as mkisofs), as found on their images.
struct BurnRisk {
    enum class Kind {
        LongName,   // over 64 UTF-16 units: cut, by genisoimage without its extension
        TooDeep,    // a folder at the 9th level, the root the 1st: genisoimage -J drops it and all in it
        LongPath,   // a Joliet path over 240 bytes: xorriso drops it and all below it from the Joliet tree
        Semicolon,  // a ";", which Joliet names cannot hold: both tools write "_"
    };
    Kind kind;
};

// The risks of the entry at `parts` below the CD's root (its own name last) that begin there: a
// deep folder or a long path is named where it begins, not at everything below it.
std::vector<BurnRisk::Kind> BurnRisksOf(const std::vector<std::string>& parts, bool folder);

// What Windows reads of a name cut to Joliet's 64 units: as genisoimage writes it (the first 64),
// and as xorriso does (the extension kept, at most 3 characters of it).
std::string CutByGenisoimage(const std::string& name);
std::string CutByXorriso(const std::string& name);
// What both tools write for a name with ";".
std::string WithoutSemicolons(const std::string& name);

// Joliet's limits, in UTF-16 units: a name, a path from the root (each part with its "\"), and the
// longer names that -joliet-long allows.
constexpr std::size_t kJolietName = 64;
constexpr std::size_t kJolietPath = 120;
constexpr std::size_t kJolietLongName = 103;
// The folders below the root that ISO 9660 holds: 8 levels, the root among them.
constexpr std::size_t kIsoFoldersBelowRoot = 7;

}  // namespace talvo::check
