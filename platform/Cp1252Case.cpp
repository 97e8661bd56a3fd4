/*
 * Maps single bytes between the cases by a distance of 0x20 inside two contiguous blocks, and by a
 * small table for the pairs outside them. A byte without a partner comes back unchanged.
 */
#include "platform/Cp1252Case.h"

namespace talvo {

namespace {

// The pairs outside the two contiguous blocks (a-z, à-þ without ÷).
struct OddPair {
    unsigned char upper;
    unsigned char lower;
};
constexpr OddPair kOddPairs[] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};

}  // namespace

char UpperCp1252(char c)
{
    // Where char is signed, ä (0xE4) would be negative and miss the ranges below.
    const auto code = static_cast<unsigned char>(c);
    if ((code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xFE && code != 0xF7)) {
        return static_cast<char>(code - 0x20);
    }
    for (const OddPair& pair : kOddPairs) {
        if (code == pair.lower) {
            return static_cast<char>(pair.upper);
        }
    }
    return c;
}

char LowerCp1252(char c)
{
    const auto code = static_cast<unsigned char>(c);
    // 0xD7 is the multiplication sign; shifted like a letter it would become the division sign,
    // 0xF7.
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) {
        return static_cast<char>(code + 0x20);
    }
    for (const OddPair& pair : kOddPairs) {
        if (code == pair.upper) {
            return static_cast<char>(pair.lower);
        }
    }
    return c;
}

std::string FoldCp1252(std::string text)
{
    for (char& c : text) {
        c = UpperCp1252(c);
    }
    return text;
}

char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace talvo
