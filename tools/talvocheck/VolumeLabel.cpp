/*
 * Finds the label of a CD image by walking its volume descriptors from the first one on. A Joliet
 * descriptor decides the result at once, while a primary one is only remembered, as a Joliet one
 * may follow. The file position is moved and not put back, and the caller keeps ownership of the
 * file.
 */
#include "tools/talvocheck/VolumeLabel.h"

#include <array>
#include <string_view>

#include "platform/Utf8.h"

namespace talvo::check {

namespace {

// ECMA-119: the volume descriptors follow the 16 sectors of the system area, each one sector, up
// to the terminator; the volume identifier is 32 bytes at offset 40.
constexpr long kSector = 2048;
constexpr long kFirstDescriptor = 16;
// Bounds the walk through an image that has no terminator.
constexpr int kMostDescriptors = 64;
constexpr std::size_t kIdentifierAt = 40;
constexpr std::size_t kIdentifierSize = 32;
constexpr unsigned char kPrimary = 1;
constexpr unsigned char kSupplementary = 2;
constexpr unsigned char kTerminator = 255;
constexpr std::size_t kEscapesAt = 88;

using Descriptor = std::array<unsigned char, kSector>;

// A supplementary descriptor is Joliet's when its escape sequences name one of the UCS-2 levels.
bool IsJoliet(const Descriptor& descriptor)
{
    const std::string_view escapes(reinterpret_cast<const char*>(descriptor.data()) + kEscapesAt, 32);
    return escapes.find("%/@") != std::string_view::npos || escapes.find("%/C") != std::string_view::npos ||
           escapes.find("%/E") != std::string_view::npos;
}

std::string WithoutTrailingBlanks(std::string text)
{
    // For a text of blanks only, the search gives npos; adding 1 wraps it to 0, and the whole text
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string Ucs2Identifier(const Descriptor& descriptor)
{
    std::string text;
    for (std::size_t at = kIdentifierAt; at < kIdentifierAt + kIdentifierSize; at += 2) {
        // The high byte comes first: 0x00 0x41 gives U+0041, "A".
        const char32_t unit = static_cast<char32_t>(descriptor[at] << 8 | descriptor[at + 1]);
        if (unit == 0) {
            break;
        }
        AppendUtf8(text, unit);
    }
    return WithoutTrailingBlanks(text);
}

}  // namespace

std::optional<std::string> ReadVolumeLabel(std::FILE* image)
{
    if (std::fseek(image, kFirstDescriptor * kSector, SEEK_SET) != 0) {
        return std::nullopt;
    }
    std::optional<std::string> primary;
    Descriptor descriptor{};
    // A short read, as at the end of a cut image, ends the walk; a primary label found before it
    // still counts.
    for (int i = 0; i < kMostDescriptors && std::fread(descriptor.data(), 1, kSector, image) == kSector; ++i) {
        if (std::string_view(reinterpret_cast<const char*>(descriptor.data()) + 1, 5) != "CD001" ||
            descriptor[0] == kTerminator) {
            break;
        }
        if (descriptor[0] == kSupplementary && IsJoliet(descriptor)) {
            const std::string label = Ucs2Identifier(descriptor);
            // A blank Joliet label gives none, without falling back to the primary one.
            return label.empty() ? std::nullopt : std::optional<std::string>(label);
        }
        if (descriptor[0] == kPrimary) {
            primary = WithoutTrailingBlanks(
                std::string(reinterpret_cast<const char*>(descriptor.data()) + kIdentifierAt, kIdentifierSize));
        }
    }
    return primary && !primary->empty() ? primary : std::nullopt;
}

}  // namespace talvo::check
