#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
    // In the order in which the script first copies to each volume.
    std::vector<VolumeShortage> shortages;
    // The files that another program holds: the main executable first, then the files the script
    // would replace or delete, in the script's order, each once.
    std::vector<std::string> inUse;

    bool any() const { return !missingOnCd.empty() || !shortages.empty() || !inUse.empty(); }
    // A file in use can be neither replaced nor deleted: going on past it is not offered.
    bool mayGoOn() const { return inUse.empty(); }
};

// Looks over the script's entries as the run will carry them out (the entries that the path rules
// refuse and paths too long for Windows are left out: the run gives them their own failure lines),
// before the run's first change. First it removes what interrupted copies of this program left in
// the existing folders that the run copies into. The need of a volume is, for each target once,
// its largest source rounded up to the volume's clusters, less the size of the file it replaces
// and never below 0, plus the largest of these copies, which is written beside its target before
// it takes its place; a volume where a size or the free space cannot be found out gives no
// finding. `betweenEntries` is called between two entries, so that a long script lets the window
// answer. Failures to open or read the script raise InOutError.
LookFindings LookBeforeFirstChange(OsServices& os, const std::string& scriptPath, const std::string& installPath,
                                   const std::function<void()>& betweenEntries);

}  // namespace talvo
