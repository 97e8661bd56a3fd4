#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvo {

// Code points first, first + stride, ... up to last map to code + delta. Every mapping stays in the
// Basic Multilingual Plane, so the difference is kept modulo 0x10000 in 16 bits.
struct CaseRun {
    std::uint16_t first;
    std::uint16_t last;
    std::uint16_t delta;
    std::uint16_t stride;
};

// Sorted by `first`, not overlapping.
struct CaseTable {
    const CaseRun* runs;
    std::size_t size;
};

// Each in a file of its own (UpperCaseTable.cpp, LowerCaseTable.cpp), so that a program links only
// the one it uses.
extern const CaseTable kUpperCase;
extern const CaseTable kLowerCase;

// The code's other case by the table; the code itself when it has none.
char32_t MapCase(const CaseTable& table, char32_t code);
// Maps every character of a UTF-8 text, the first one as `first` says; bytes that are no UTF-8
// stay as they are.
enum class FirstCharacter { Mapped, Kept };
std::string MapCaseText(const CaseTable& table, std::string_view text, FirstCharacter first);
// Maps every character of an ASCII text where it stands and returns true; leaves any other text
// as it is and returns false.
bool MapAsciiCaseInPlace(const CaseTable& table, std::string& text);

}  // namespace talvo
