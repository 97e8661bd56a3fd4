#include "install/FilesInUse.h"

#include <algorithm>

#include "install/EntryPaths.h"
#include "install/ScriptEntries.h"
#include "install/ScriptReader.h"
#include "install/SectionWalk.h"
#include "platform/UnicodeCase.h"
#include "platform/WindowsPath.h"

namespace talvo {

namespace {

// Collects the files in use, each once however the script spells it.
class InUseList : private SectionWalker {
public:
    InUseList(OsServices& os, const std::string& installPath, const std::function<void()>& betweenEntries)
            : os_(os), installPath_(installPath), betweenEntries_(betweenEntries)
    {}

    std::vector<std::string> find(const std::string& scriptPath)
    {
        // Talvo itself first: when it runs, it is the program the user has to close.
        check(JoinPath(installPath_, "talvo.exe"));
        ScriptReader script(os_.openTextFile(scriptPath));
        if (ReadHeader(script, *this)) {
            WalkSections(script, *this);
        }
        return std::move(files_);
    }

private:
    void lineRead(ScriptSection) override {}
    void sectionBegins(ScriptSection) override {}
    void updatesBegin() override {}
    void betweenLines(ScriptSection) override { betweenEntries_(); }
    bool updatesEnded() override { return true; }
    // Entries that the path rules refuse are left out: the run changes nothing for them.
    bool entry(const ScriptEntry& entry) override
    {
        if (entry.fault == EntryFault::None) {
            check(TargetOf(entry, installPath_));
        }
        return true;
    }

    void check(const std::string& path)
    {
        // Windows holds no file by a name that long, and is never asked about one.
        if (path.empty() || TooLongForWindows(path) || !os_.fileInUse(path)) {
            return;
        }
        // Few files are ever in use at once: a list is enough to find one met before.
        std::string key = KeyOf(path);
        if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) {
            keys_.push_back(std::move(key));
            files_.push_back(path);
        }
    }

    // Two spellings that differ in letter case or separator name the same file.
    static std::string KeyOf(const std::string& path)
    {
        std::string key = FoldCase(path);
        std::replace_if(key.begin(), key.end(), IsPathSeparator, '\\');
        return key;
    }

    OsServices& os_;
    const std::string& installPath_;
    const std::function<void()>& betweenEntries_;
    std::vector<std::string> keys_;
    std::vector<std::string> files_;
};

}  // namespace

std::vector<std::string> FindFilesInUse(OsServices& os, const std::string& scriptPath, const std::string& installPath,
                                        const std::function<void()>& betweenEntries)
{
    return InUseList(os, installPath, betweenEntries).find(scriptPath);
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
