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

// `subject` names what the finding is about: the entry, the folder on its way, or the name at its CD
// path; `depth` is how many folders below the root it lies, itself counted for a folder.
Finding Describe(const CdNames::Burned& burned, const std::string& subject, std::size_t depth, Place place)
{
    const std::string& name = burned.parts.back();
    Finding finding{Severity::Warning, "cd-name", subject, std::move(place), {}, {}};
    const auto note = [&finding](std::string text) { finding.notes.push_back({std::move(text), std::nullopt}); };
    switch (burned.kind) {
    case BurnRisk::Kind::LongName: {
        finding.text += " has " + std::to_string(Utf16Length(name)) + " characters, more than the " +
                        std::to_string(kJolietName) + " of a CD's Joliet name";
        const std::string cut = CutByGenisoimage(name);
        const std::size_t dot = name.rfind('.');
        std::string lost;
        if (dot != std::string::npos && dot != 0) {
            lost = cut.size() <= dot ? ", without its " + Quoted(name.substr(dot))
                                     : ", its " + Quoted(name.substr(dot)) + " cut to " + Quoted(cut.substr(dot));
        }
        note("burned with genisoimage -J, Windows reads " + Quoted(cut) + lost);
        const std::string kept = CutByXorriso(name);
        note(kept == name ? std::string("burned with xorriso -as mkisofs -J, the name stays whole")
                          : "burned with xorriso -as mkisofs -J, Windows reads " + Quoted(kept));
        finding.fix = "shorten the name to " + std::to_string(kJolietName) + " characters";
        if (Utf16Length(name) <= kJolietLongName) {
            finding.fix += ", or burn with -joliet-long (names of up to " + std::to_string(kJolietLongName) + ")";
        }
        break;
    }
    case BurnRisk::Kind::TooDeep:
        finding.text += " lies " + std::to_string(depth) + " folders deep, more than the " +
                        std::to_string(kIsoFoldersBelowRoot) + " below the root that ISO 9660 holds";
        note("burned with genisoimage -J, the folder " + Quoted(CdPath(burned.parts)) +
             " and all in it are left out: Windows finds none of it on the CD");
        finding.fix = "burn with xorriso -as mkisofs -J, which keeps deep folders, or move it up";
        break;
    case BurnRisk::Kind::LongPath:
        finding.text += " makes a CD path of " + std::to_string(JolietPathLength(burned.parts)) +
                        " characters, more than the " + std::to_string(kJolietPath) + " (240 bytes) of Joliet";
        note("burned with xorriso -as mkisofs -J, " + Quoted("\\" + CdPath(burned.parts)) +
             " and all below it are left out of the Joliet tree: Windows finds none of it on the CD");
        finding.fix = "shorten the names on the path, or burn with xorriso -compliance joliet_long_paths";
        break;
    case BurnRisk::Kind::Semicolon:
        finding.text += " holds a \";\", which a CD's Joliet names cannot hold";
        note("burned with genisoimage or xorriso, Windows reads " + Quoted(WithoutSemicolons(name)));
        finding.fix = std::string("rename the ") + (burned.folder ? "folder" : "file") + " without the \";\"";
        break;
    }
    return finding;
}

}  // namespace

std::vector<Finding> BurnedNameFindings::forEntry(const std::vector<std::string>& parts, const std::string& entry)
{
    std::vector<Finding> found;
    for (std::size_t i = 0; i < names_.burned.size(); ++i) {
        const CdNames::Burned& burned = names_.burned[i];
        if (!OnTheWay(burned.parts, parts)) {
            continue;
        }
        named_.insert(i);
        // A name is named itself, the entry's or a folder's on its way; depth and length are the path's.
        const bool isTheEntry = burned.parts.size() == parts.size();
        std::string subject = Shown(entry);
        if (burned.kind == BurnRisk::Kind::LongName || burned.kind == BurnRisk::Kind::Semicolon) {
            subject =
                isTheEntry ? "the name of " + subject : "the folder " + Quoted(burned.parts.back()) + " of " + subject;
        }
        found.push_back(Describe(burned, subject, parts.size() - 1, {}));
    }
    return found;
}

std::vector<Finding> BurnedNameFindings::unnamed() const
{
    std::vector<Finding> found;
    for (std::size_t i = 0; i < names_.burned.size(); ++i) {
        if (named_.count(i) == 0) {
            const CdNames::Burned& burned = names_.burned[i];
            const std::string subject =
                std::string(burned.folder ? "the folder " : "the file ") + Quoted(burned.parts.back());
            const std::size_t depth = burned.parts.size() - (burned.folder ? 0 : 1);
            found.push_back(Describe(burned, subject, depth, Place{0, 0, 0, burned.shown}));
        }
    }
    return found;
}

}  // namespace talvo::check
