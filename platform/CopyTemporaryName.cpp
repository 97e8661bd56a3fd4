/*
 * Makes and recognises the names of temporary copies from the same three constants, so a change to
 * one of them reaches both directions. Made names carry upper-case digits, while recognition folds
 * ASCII letters first.
 */
#include "platform/CopyTemporaryName.h"

namespace talvo {

namespace {

constexpr std::string_view kPrefix = "~tlv";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kDigits = 4;

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `lower` must already be lower case, since only `text` is folded, and `text` must not be shorter;
// the size test in IsCopyTemporaryName comes first for that reason.
bool SameLetters(std::string_view text, std::string_view lower)
{
    for (std::size_t at = 0; at < lower.size(); ++at) {
        if (Lower(text[at]) != lower[at]) {
            return false;
        }
    }
    return true;
}

bool IsHexDigit(char c)
{
    const char lower = Lower(c);
    return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'f');
}

}  // namespace

// The digits are made by hand: the formatted-output functions would add a seventh to the program.
std::string CopyTemporaryName(std::uint32_t number)
{
    std::string name = std::string(kPrefix) + std::string(kDigits, '0') + std::string(kSuffix);
    // Fills the digits from last to first, four bits each: 0x12ABC gives "~tlv2ABC.tmp".
    for (std::size_t digit = kPrefix.size() + kDigits; digit-- > kPrefix.size(); number >>= 4) {
        name[digit] = "0123456789ABCDEF"[number & 0xFu];
    }
    return name;
}

bool IsCopyTemporaryName(std::string_view name)
{
    if (name.size() != kPrefix.size() + kDigits + kSuffix.size() || !SameLetters(name, kPrefix) ||
        !SameLetters(name.substr(kPrefix.size() + kDigits), kSuffix)) {
        return false;
    }
    for (std::size_t at = kPrefix.size(); at < kPrefix.size() + kDigits; ++at) {
        if (!IsHexDigit(name[at])) {
            return false;
        }
    }
    return true;
}

}  // namespace talvo
