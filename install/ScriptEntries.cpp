#include "install/ScriptEntries.h"

#include "install/EntryPaths.h"
#include "platform/UnicodeCase.h"
#include "platform/Utf8.h"

namespace talvo {

EntryStep ClassifyUpdateEntry(const std::string& line)
{
    // Characters, not bytes: "äbc" is three.
    if (!HasMoreCharactersThan(line, 3)) {
        return EntryStep::None;
    }
    // The last three bytes are the last three characters whenever they spell an ASCII kind.
    std::string tail = line.substr(line.size() - 3);
    // ASCII only: a file-name comparison would say the same for the letters of Windows-1252, the
    // script's code page, as none of them folds onto E, X, U, P or D.
    for (char& c : tail) {
        c = UpperAscii(c);
    }
    if (tail == "EXE") {
        return EntryStep::Program;
    }
    if (tail == "UPD") {
        return EntryStep::UpdatePackage;
    }
    return EntryStep::File;
}

ScriptEntry ClassifyEntry(ScriptSection section, std::string line)
{
    EntryStep step = EntryStep::None;
    switch (section) {
    case ScriptSection::Header: break;
    case ScriptSection::Updates: step = ClassifyUpdateEntry(line); break;
    case ScriptSection::AddOns: step = EntryStep::AddOn; break;
    case ScriptSection::Delete: step = EntryStep::Delete; break;
    }
    // An entry of any section that Windows would read as another name, or that leaves its folder
    // (the CD for programs and packages, the installation folder for the rest), is refused.
    const EntryFault fault = step == EntryStep::None ? EntryFault::None : FaultOf(line);
    return ScriptEntry{step, std::move(line), fault};
}

std::string SourceOf(const ScriptEntry& entry, const std::string& sourceFolder)
{
    switch (entry.step) {
    case EntryStep::Program:
    case EntryStep::UpdatePackage:
    case EntryStep::File:
    case EntryStep::AddOn: return JoinPath(sourceFolder, entry.line);
    case EntryStep::None:
    case EntryStep::Delete: break;
    }
    return {};
}

std::string TargetOf(const ScriptEntry& entry, const std::string& installFolder)
{
    switch (entry.step) {
    // A package lands in the installation folder itself, under its file name, where the updater
    // is told to find it.
    case EntryStep::UpdatePackage: return JoinPath(installFolder, FileNamePart(entry.line));
    case EntryStep::File:
    case EntryStep::Delete: return JoinPath(installFolder, entry.line);
    case EntryStep::None:
    case EntryStep::Program:
    case EntryStep::AddOn: break;
    }
    return {};
}

}  // namespace talvo
