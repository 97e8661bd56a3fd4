#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// Why a copy or a delete failed, in words a player can act on, for the system's error number:
// "Datenträger voll", "Ordner nicht gefunden", ...; "Fehler N" for any number without its own
// words.
std::string FailureReason(int code);

// Why the shell could not start a program, for its result (0 to 32): the same words, and those of
// the numbers that only the shell gives.
std::string LaunchFailureReason(std::int32_t result);

}  // namespace talvo
