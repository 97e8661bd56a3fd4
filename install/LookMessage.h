#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "install/LookBeforeChange.h"

namespace talvo {

// The text of the one box that names what the look before the first change found: a paragraph
// for each kind (the files missing on the CD, the volumes without room, the files in use with
// `programs`, the programs that hold them), each listing at most kListedPaths lines of paths,
// volumes or programs and then how many more there are, and saying what the player can do about
// it, then what each of the box's buttons does. No line is longer than kBoxLineWidth characters:
// the paths are shortened in their middle.
std::string LookMessage(const LookFindings& findings, const std::vector<std::string>& programs);
constexpr std::size_t kListedPaths = 10;
constexpr std::size_t kBoxLineWidth = 100;

// The window's line after Abbrechen in that box: why the run ended before its first change.
std::string LookCancelLine(const LookFindings& findings);

}  // namespace talvo
