/*
 * Works out from the names alone what burning does to an entry. BurnRisksOf tells which limits are
 * first broken at the last part of a path, and the other functions compute the name that is left
 * after cutting or replacing. Limits are counted in UTF-16 units while the strings are cut at
 * UTF-8 byte positions; LeadingUnits converts between the two.
 */
#include "tools/talvocheck/BurnedNames.h"

#include <algorithm>

#include "platform/Utf8.h"

namespace talvo::check {

namespace {

// The longest start of `text` of at most `units` UTF-16 units, never part of a character.
std::string LeadingUnits(const std::string& text, std::size_t units)
{
    std::size_t at = 0;
    std::size_t counted = 0;
    while (at < text.size()) {
        // At least 1, so that the loop moves on whatever the byte is.
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(text[at]), 1);
        const std::size_t characterUnits = Utf16Length(std::string_view(text).substr(at, length));
        // After 63 units a character of two no longer fits, and the result stays at 63.
        if (counted + characterUnits > units) {
            break;
        }
        counted += characterUnits;
        at += length;
    }
    return text.substr(0, at);
}

}  // namespace

std::vector<BurnRisk::Kind> BurnRisksOf(const std::vector<std::string>& parts, bool folder)
{
    std::vector<BurnRisk::Kind> risks;
    if (parts.empty()) {
        return risks;
    }
    const std::string& name = parts.back();
    if (Utf16Length(name) > kJolietName) {
        risks.push_back(BurnRisk::Kind::LongName);
    }
    // The folder one level too deep; what lies in it goes with it.
    if (folder && parts.size() == kIsoFoldersBelowRoot + 1) {
        risks.push_back(BurnRisk::Kind::TooDeep);
    }
    std::size_t pathUnits = 0;
    for (const std::string& part : parts) {
        pathUnits += 1 + Utf16Length(part);
    }
    // The parent's path must still fit: a name of 5 units below a path of 118 makes 124 and is
    // reported, but what lies below it is not.
    if (pathUnits > kJolietPath && pathUnits - 1 - Utf16Length(name) <= kJolietPath) {
        risks.push_back(BurnRisk::Kind::LongPath);
    }
    if (name.find(';') != std::string::npos) {
        risks.push_back(BurnRisk::Kind::Semicolon);
    }
    return risks;
}

std::string CutByGenisoimage(const std::string& name)
{
    return LeadingUnits(name, kJolietName);
}

std::string CutByXorriso(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return LeadingUnits(name, kJolietName);
    }
    const std::string extension = LeadingUnits(name.substr(dot + 1), 3);
    // The dot is not counted: 70 letters and ".jpeg" become 61 letters and ".jpe".
    return LeadingUnits(name.substr(0, dot), kJolietName - Utf16Length(extension)) + "." + extension;
}

std::string WithoutSemicolons(const std::string& name)
{
    std::string written = name;
    std::replace(written.begin(), written.end(), ';', '_');
    return written;
}

}  // namespace talvo::check
