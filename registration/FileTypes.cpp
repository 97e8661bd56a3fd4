/*
 * Writes the registry keys that let the shell open a document by its extension, one table row at a
 * time. RegisterFileTypes joins the install folder to the row's program; RegisterFileType links
 * the extension to a type name, then gives that type its icon and command. One TRegistry object
 * carries the current key from step to step, so the order of the OpenKey calls decides where each
 * value lands.
 */
#include "registration/FileTypes.h"

#include "platform/Registry.h"

namespace talvo {

namespace {

struct FileType {
    const char* extension;
    const char* typeName;
    const char* programFile;
};

// Two extensions may share a type, as .lok and .wag do; its keys are then written twice with the
// same values.
constexpr FileType kFileTypes[] = {
    {".fst", "TalvoFuehrerstandEditor", "TalvoFuehrerstandEditor.exe"},
    {".lok", "TalvoFahrzeugEditor", "TalvoFahrzeugEditor.exe"},
    {".wag", "TalvoFahrzeugEditor", "TalvoFahrzeugEditor.exe"},
    {".ls", "TalvoGebaeudeEditor", "TalvoGebaeudeEditor.exe"},
    {".str", "TalvoStreckenEditor", "TalvoStreckenEditor.exe"},
    {".upd", "TalvoUpdate", "TalvoUpdate.exe"},
    {".tsc", "TalvoVerwaltung", "TalvoVerwaltung.exe"},
    {".tad", "TalvoVerwaltung", "TalvoVerwaltung.exe"},
};

}  // namespace

void RegisterFileType(OsServices& os, const std::string& extension, const std::string& typeName,
                      const std::string& programPath)
{
    TRegistry registry(os, kClassesRoot);
    if (registry.OpenKey(extension, true)) {
        registry.WriteString("", typeName);
    }
    // Back to the root first, or the type's key would be created below the extension's.
    if (!registry.OpenKey("\\", false) || !registry.OpenKey(typeName, true)) {
        return;
    }
    if (registry.OpenKey("DefaultIcon", true)) {
        registry.WriteString("", programPath + ",0");
        registry.OpenKey("\\" + typeName, false);
    }
    if (registry.OpenKey("Shell", true) && registry.OpenKey("Open", true) && registry.OpenKey("command", true)) {
        // Quoted, so that a folder with blanks (C:\Program Files\...) cannot make the shell try
        // a program named by the path's first word.
        registry.WriteString("", "\"" + programPath + "\" \"%1\"");
    }
}

void RegisterFileTypes(OsServices& os, const std::string& InstallPath)
{
    for (const FileType& type : kFileTypes) {
        RegisterFileType(os, type.extension, type.typeName, InstallPath + "\\" + type.programFile);
    }
}

}  // namespace talvo
