#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace talvo::check {

// The volume label that Windows shows for an ISO 9660 image: the Joliet volume descriptor's (16
// characters at most, in UCS-2) where there is one, otherwise the primary one's; blanks at its end
// dropped. None for a file without volume descriptors, or a label that is all blanks.
std::optional<std::string> ReadVolumeLabel(std::FILE* image);

}  // namespace talvo::check
