#pragma once

#include <string>

#include "install/ScriptSections.h"
#include "platform/WindowsPath.h"

namespace talvo {

// What the run does with a line of a section.
enum class EntryStep { None, Program, UpdatePackage, File, AddOn, Delete };

// The step of an update-section line (UTF-8): none for 3 characters or fewer, otherwise by its
// last three characters, upper-cased in ASCII only: "EXE" a program, "UPD" an update package,
// anything else a file.
EntryStep ClassifyUpdateEntry(const std::string& line);

// A line of a section, as the run carries it out.
struct ScriptEntry {
    EntryStep step = EntryStep::None;
    std::string line;
    // Not None for an entry that the run refuses instead of carrying it out.
    EntryFault fault = EntryFault::None;
};

// Every line of the add-on section is a package (an empty one too), every line of the delete
// section a file to delete.
ScriptEntry ClassifyEntry(ScriptSection section, std::string line);

// The entry's file on the CD (the source folder): a program, an update package, a file or an
// add-on package; empty for the others.
std::string SourceOf(const ScriptEntry& entry, const std::string& sourceFolder);
// The file of the installation folder that the entry replaces or deletes: a file under its
// relative path, an update package under its file name, a delete entry's file; empty for the
// others.
std::string TargetOf(const ScriptEntry& entry, const std::string& installFolder);

}  // namespace talvo
