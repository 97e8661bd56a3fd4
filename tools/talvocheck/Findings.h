#pragma once

#include <string>

#include "tools/talvocheck/Check.h"
#include "tools/talvocheck/DryRunPaths.h"

namespace talvo::check {

// Adds to each line what a CD author must know: errors where the installer would stop or do
// something the author cannot have meant, warnings for the rest. `bytes` is the script file.
void AddFindings(CheckReport& report, const DryRunPaths& paths, const std::string& bytes);

}  // namespace talvo::check
