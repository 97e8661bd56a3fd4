/*
 * Turns the names that burning would change into warnings, each with notes and a suggested fix.
 * forEntry compares an entry's path with names_.burned, part by part from the CD's root, describes
 * each match and keeps its index in named_. unnamed describes those whose index is not there, so
 * it has to be called after forEntry has seen the entries. Both build their findings in Describe,
 * with the depth and place that suit their case.
 */
#include "tools/talvocheck/BurnedNameFindings.h"

#include "platform/UnicodeCase.h"
#include "platform/Utf8.h"
#include "platform/WindowsPath.h"
#include "tools/talvocheck/ShownText.h"

namespace talvo::check {

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string CdPath(const std::vector<std::string>& parts)
{
    std::string path;
    for (const std::string& part : parts) {
        path += (path.empty() ? "" : "\\") + part;
    }
    return path;
}

// Counts as BurnRisksOf does, one unit for the "\" before each part: {"a", "bc"} is "\a\bc", 5
// units.
std::size_t JolietPathLength(const std::vector<std::string>& parts)
{
    std::size_t units = 0;
    for (const std::string& part : parts) {
        units += 1 + Utf16Length(part);
    }
    return units;
}

// True when the name is that of the entry's file or of a folder on its way, as Windows finds names.
bool OnTheWay(const std::vector<std::string>& name, const std::vector<std::string>& entry)
{
    // A name as long as the entry is its file, a shorter one a folder above it. The check also
    // keeps entry[i] in range.
    if (name.size() > entry.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (FoldCase(WithoutTrailingBlanksAndDots(name[i])) != FoldCase(WithoutTrailingBlanksAndDots(entry[i]))) {
            return false;
        }
    }
    return true;
}

// The finding's line says what is wrong in a few words, after the entry it is at (none at a path of
// the CD); its notes give the measure, what Windows reads from a CD burned by each tool, and the fix.
// `onTheWay` is true for a folder's name on the entry's path; `depth` counts the folders below the
// root that the entry or the named folder lies in, a folder counting itself.
Finding Describe(const CdNames::Burned& burned, const std::string& entry, bool onTheWay, std::size_t depth, Place place)
{
    const std::string& name = burned.parts.back();
    const std::string whose = onTheWay ? "a folder's name" : "the name";
    std::string what;
    std::vector<std::string> notes;
    std::string fix;
    switch (burned.kind) {
    case BurnRisk::Kind::LongName: {
        what = whose + " is too long for a CD";
        notes.push_back(Quoted(name) + " has " + std::to_string(Utf16Length(name)) + " characters, more than the " +
                        std::to_string(kJolietName) + " of a Joliet name");
        const std::string cut = CutByGenisoimage(name);
        const std::size_t dot = name.rfind('.');
        std::string lost;
        if (dot != std::string::npos && dot != 0) {
            // Both are byte positions, as the cut is a start of the name. With 70 letters before
            // ".bmp" the cut ends at 64 and the extension is gone; with 62 letters ".b" is left of
            // it.
            lost = cut.size() <= dot ? ", without its " + Quoted(name.substr(dot))
                                     : ", its " + Quoted(name.substr(dot)) + " cut to " + Quoted(cut.substr(dot));
        }
        notes.push_back("burned with genisoimage -J, Windows reads " + Quoted(cut) + lost);
        const std::string kept = CutByXorriso(name);
        // CutByXorriso does not count the dot, so 61 letters and ".bmp", at 65 units a LongName,
        // come back unchanged.
        notes.push_back(kept == name ? std::string("burned with xorriso -as mkisofs -J, the name stays whole")
                                     : "burned with xorriso -as mkisofs -J, Windows reads " + Quoted(kept));
        fix = "shorten the name to " + std::to_string(kJolietName) + " characters";
        if (Utf16Length(name) <= kJolietLongName) {
            fix += ", or burn with -joliet-long (names of up to " + std::to_string(kJolietLongName) + ")";
        }
        break;
    }
    case BurnRisk::Kind::TooDeep:
        what = entry.empty() ? "the folder is too deep for a CD's ISO 9660 tree" : "too deep for a CD's ISO 9660 tree";
        // A folder of 8 parts that no entry named gives 8. A file directly in it has 9 parts and
        // gives 8 too, as its own name is not counted.
        notes.push_back("it lies " + std::to_string(depth) + " folders below the CD's root; ISO 9660 holds " +
                        std::to_string(kIsoFoldersBelowRoot));
        // burned.parts ends at the folder where the excess begins, which can lie well above the
        // entry's file.
        notes.push_back("burned with genisoimage -J, the folder " + Quoted(CdPath(burned.parts)) +
                        " and all in it are left out: Windows finds none of it on the CD");
        fix = "burn with xorriso -as mkisofs -J, which keeps deep folders, or move it up";
        break;
    case BurnRisk::Kind::LongPath:
        what = "the path is too long for a CD's Joliet tree";
        notes.push_back("the CD path " + Quoted("\\" + CdPath(burned.parts)) + " has " +
                        std::to_string(JolietPathLength(burned.parts)) + " characters, more than the " +
                        std::to_string(kJolietPath) + " (240 bytes) of Joliet");
        notes.push_back(
            "burned with xorriso -as mkisofs -J, it and all below it are left out of the Joliet tree: "
            "Windows finds none of it on the CD");
        fix = "shorten the names on the path, or burn with xorriso -compliance joliet_long_paths";
        break;
    case BurnRisk::Kind::Semicolon:
        what = whose + " holds a \";\", which a CD cannot hold";
        notes.push_back("burned with genisoimage or xorriso, Windows reads " + Quoted(WithoutSemicolons(name)) +
                        " for " + Quoted(name));
        fix = std::string("rename the ") + (burned.folder ? "folder" : "file") + " without the \";\"";
        break;
    }
    // Without an entry the text stands alone, as the path is then in the place that unnamed gives.
    Finding finding{Severity::Warning, "cd-name", entry.empty() ? what : Shown(entry) + ": " + what,
                    std::move(place),  {},        std::move(fix)};
    for (std::string& note : notes) {
        finding.notes.push_back({std::move(note), std::nullopt});
    }
    return finding;
}

}  // namespace

std::vector<Finding> BurnedNameFindings::forEntry(const std::vector<std::string>& parts, const std::string& entry)
{
    std::vector<Finding> found;
    // The search goes on after a match: an entry can lie in a folder with a ";" and have too long
    // a name itself, and each gets its own finding.
    for (std::size_t i = 0; i < names_.burned.size(); ++i) {
        const CdNames::Burned& burned = names_.burned[i];
        if (!OnTheWay(burned.parts, parts)) {
            continue;
        }
        named_.insert(i);
        // Empty `parts` never get here, since each burned name has at least one part and OnTheWay
        // then refuses it, so the subtraction cannot wrap.
        found.push_back(Describe(burned, entry, burned.parts.size() < parts.size(), parts.size() - 1, {}));
    }
    return found;
}

std::vector<Finding> BurnedNameFindings::unnamed() const
{
    std::vector<Finding> found;
    for (std::size_t i = 0; i < names_.burned.size(); ++i) {
        if (named_.count(i) == 0) {
            const CdNames::Burned& burned = names_.burned[i];
            // A folder counts itself, a file just the folders above it: {"a", "b"} gives 2 for a
            // folder b and 1 for a file b.
            const std::size_t depth = burned.parts.size() - (burned.folder ? 0 : 1);
            found.push_back(Describe(burned, "", false, depth, Place{0, 0, 0, burned.shown}));
        }
    }
    return found;
}

}  // namespace talvo::check
