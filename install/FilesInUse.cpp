#include "install/FilesInUse.h"

#include <algorithm>

#include "install/ScriptEntries.h"
#include "install/ScriptReader.h"
#include "platform/UnicodeCase.h"
#include "platform/WindowsPath.h"

namespace talvo {

namespace {

// Collects the files in use, each once however the script spells it.
class InUseList {
public:
    InUseList(OsServices& os, const std::string& installPath) : os_(os), installPath_(installPath) {}

    void check(const std::string& entry)
    {
        const std::string path = installPath_ + "\\" + entry;
        // Windows holds no file by a name that long, and is never asked about one.
        if (TooLongForWindows(path) || !os_.fileInUse(path)) {
            return;
        }
        // Few files are ever in use at once: a list is enough to find one met before.
        std::string key = KeyOf(path);
        if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) {
            keys_.push_back(std::move(key));
            files_.push_back(path);
        }
    }

    std::vector<std::string> take() { return std::move(files_); }

private:
    // Two spellings that differ in letter case or separator name the same file.
    static std::string KeyOf(const std::string& path)
    {
        std::string key = FoldCase(path);
        std::replace(key.begin(), key.end(), '/', '\\');
        return key;
    }

    OsServices& os_;
    const std::string& installPath_;
    std::vector<std::string> keys_;
    std::vector<std::string> files_;
};

void CheckUpdateEntry(InUseList& list, const std::string& line)
{
    if (IsUnsafeEntry(line)) {
        return;
    }
    switch (ClassifyUpdateEntry(line)) {
    case UpdateEntryKind::File: list.check(line); break;
    // A package lands in the installation folder itself, under its file name.
    case UpdateEntryKind::UpdatePackage: list.check(FileNamePart(line)); break;
    case UpdateEntryKind::None:
    case UpdateEntryKind::Program: break;
    }
}

}  // namespace

std::vector<std::string> FindFilesInUse(OsServices& os, const std::string& scriptPath, const std::string& installPath,
                                        const std::function<void()>& betweenEntries)
{
    InUseList list(os, installPath);
    // Talvo itself first: when it runs, it is the program the user has to close.
    list.check("talvo.exe");

    // The sections as the run finds them: each marker only where the run looks for it.
    ScriptReader script(os.openTextFile(scriptPath));
    if (script.readLine() != kUpdatesMarker) {
        return list.take();
    }
    enum class Section { Updates, AddOns, Delete } section = Section::Updates;
    while (!script.atEnd()) {
        betweenEntries();
        const std::string line = script.readLine();
        switch (section) {
        case Section::Updates:
            if (line == kAddOnsMarker) {
                section = Section::AddOns;
            } else {
                CheckUpdateEntry(list, line);
            }
            break;
        case Section::AddOns:
            if (line == kDeleteMarker) {
                section = Section::Delete;
            }
            break;
        case Section::Delete:
            if (!IsUnsafeEntry(line)) {
                list.check(line);
            }
            break;
        }
    }
    return list.take();
}

std::string FilesInUseMessage(const std::vector<std::string>& files, const std::vector<std::string>& programs)
{
    std::string text = "Diese Dateien werden gerade von einem anderen Programm verwendet:\n\n";
    for (std::size_t i = 0; i < files.size() && i < kListedFilesInUse; ++i) {
        text += files[i] + "\n";
    }
    if (files.size() > kListedFilesInUse) {
        text += "… und " + std::to_string(files.size() - kListedFilesInUse) + " weitere\n";
    }
    if (!programs.empty()) {
        text += "Verwendet von: ";
        for (std::size_t i = 0; i < programs.size(); ++i) {
            text += (i == 0 ? "" : ", ") + programs[i];
        }
        text += "\n";
    }
    text += "\nBeenden Sie diese Programme (zum Beispiel Talvo) und klicken Sie auf \"Wiederholen\".";
    return text;
}

}  // namespace talvo
