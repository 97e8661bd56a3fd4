#include "install/ScriptEntries.h"

#include "platform/Cp1252Case.h"

namespace talvo {

UpdateEntryKind ClassifyUpdateEntry(const std::string& line)
{
    if (line.size() <= 3) {
        return UpdateEntryKind::None;
    }
    std::string tail = line.substr(line.size() - 3);
    // ASCII only; no other letter of the code page folds onto E, X, U, P or D, so a file-name
    // comparison would say the same.
    for (char& c : tail) {
        c = UpperAscii(c);
    }
    if (tail == "EXE") {
        return UpdateEntryKind::Program;
    }
    if (tail == "UPD") {
        return UpdateEntryKind::UpdatePackage;
    }
    return UpdateEntryKind::File;
}

std::string FileNamePart(const std::string& path)
{
    const auto last = path.find_last_of("\\:");
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string FolderPart(const std::string& path)
{
    const auto last = path.find_last_of("\\:");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

bool LeavesItsFolder(const std::string& entry)
{
    if (entry.find(':') != std::string::npos) {
        return true;
    }
    if (!entry.empty() && (entry.front() == '\\' || entry.front() == '/')) {
        return true;
    }
    std::string::size_type start = 0;
    while (start <= entry.size()) {
        const auto stop = entry.find_first_of("\\/", start);
        const auto length = (stop == std::string::npos ? entry.size() : stop) - start;
        if (entry.compare(start, length, "..") == 0) {
            return true;
        }
        if (stop == std::string::npos) {
            break;
        }
        start = stop + 1;
    }
    return false;
}

}  // namespace talvo
