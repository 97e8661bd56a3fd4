#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "install/CdReading.h"
#include "platform/OsServices.h"

namespace talvo {

// A volume without room for the copies that the run would write there.
struct VolumeShortage {
    std::string volume;  // as the system names it: "C:\", or the folder it is mounted at
    std::uint64_t neededBytes = 0;
    std::uint64_t freeBytes = 0;
};

// What would make the run fail halfway, found before it changes anything.
struct LookFindings {
    // The programs, update packages, files and add-on packages of the script that are not on the
    // CD, in the script's order, each once.
    std::vector<std::string> missingOnCd;
    // The files on the CD that cannot be read to their end, in the script's order, each once.
    std::vector<std::string> unreadable;
    // In the order in which the script first copies to each volume.
    std::vector<VolumeShortage> shortages;
    // The files that another program holds: the main executable first, then the files the script
    // would replace or delete, in the script's order, each once.
    std::vector<std::string> inUse;
    // What copies of this program that never ended left: the temporary files that the record (or
    // its older file) names, that lie in the installation folder and are there still, each once.
    // They are no finding: the run removes them once it goes on.
    std::vector<std::string> leftovers;

    // The user ended the program while the CD was read: the run ends before its first change.
    bool stopped = false;

    bool any() const { return !missingOnCd.empty() || !unreadable.empty() || !shortages.empty() || !inUse.empty(); }
    // Whether this file of the CD was found unreadable, however the script spells it.
    bool isUnreadable(const std::string& path) const;
    // A file in use can be neither replaced nor deleted: going on past it is not offered.
    bool mayGoOn() const { return inUse.empty(); }
};

// Looks over the script's entries as the run will carry them out (the entries that the path rules
// refuse and paths too long for Windows are left out: the run gives them their own failure lines),
// before the run's first change. The room that the leftovers of interrupted copies take counts as
// free, since the run removes them before its first copy. The need of a volume is, for each target
// once, its largest source rounded up to the volume's clusters, less the whole clusters of the file
// it replaces and never below 0, plus the largest of these copies, which is written beside its
// target before it takes its place; a volume where a size or the free space cannot be found out
// gives no finding. `betweenEntries` is called between two entries, so that a long script lets the
// window answer. With a `reader`, every file on the CD that the run copies, starts or hands over is then
// read to its end once (CdReading.h), and `reader` follows the read. Failures to open or read the
// script raise InOutError.
LookFindings LookBeforeFirstChange(OsServices& os, const std::string& scriptPath, const std::string& installPath,
                                   const std::function<void()>& betweenEntries, CdReadWatcher* reader = nullptr);

}  // namespace talvo
