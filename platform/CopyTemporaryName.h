#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talvo {

// A copy writes the new file beside its target under a name of its own and only then lets it take
// the target's place, so that a copy that fails halfway leaves the old file whole. A copy that
// never ends (the program killed, the power cut) leaves that file behind; the next run finds it by
// this name and removes it, and nothing else.
//
// "~tlv" + four hexadecimal digits (the low 16 bits of `number`) + ".tmp": the 8.3 form that
// GetTempFileName makes, so that it is no longer than it must be.
std::string CopyTemporaryName(std::uint32_t number);
// True for a name that CopyTemporaryName makes, in any letter case, as Windows compares names.
bool IsCopyTemporaryName(std::string_view name);

}  // namespace talvo
