#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/OsServices.h"

namespace talvo::testing {

// How Windows resolves names and what its file operations do, as one table that every model of
// it runs: the Win32 services (under Wine), the test fake and TalvoCheck's dry run. A row that
// one of them fails is a fault in that one. Texts are UTF-8; paths are relative to a fresh
// folder per row, and "{PAD:N}" stands for folders that make the whole path N UTF-16 units long
// ("{UPAD:N}" the same of "ä", two bytes each in UTF-8; "{XPAD:N}" the same, beginning with a
// character beyond the Basic Multilingual Plane, which counts two units).

struct GivenEntry {
    std::string path;
    bool folder = false;
    bool readOnly = false;
    bool hidden = false;
    std::string content;
};

enum class Operation { FileExists, FolderExists, Read, Copy, Delete, CreateFolder };

enum class State { Absent, File, Folder };

struct Afterwards {
    std::string path;
    State state;
    std::string content;  // for a file
    bool readOnly = false;
};

struct NameCase {
    std::string name;  // of the test, letters, digits and "_"
    std::vector<GivenEntry> given;
    Operation operation;
    std::string path;
    std::string target;  // of a copy
    // The system's error number, 0 for success; for the two tests 0 means true, 2 false.
    int error = 0;
    std::string content;  // what a read delivers
    std::vector<Afterwards> afterwards;
};

const std::vector<NameCase>& WindowsNameCases();

// One model of Windows, with a fresh empty folder for each row.
class NameRunner {
public:
    virtual ~NameRunner() = default;
    // The Windows path of the empty folder.
    virtual std::string folder() = 0;
    // False for an entry this model cannot set up (a hidden file on a system that has none).
    virtual bool canMake(const GivenEntry&) { return true; }
    virtual void make(const GivenEntry& entry, const std::string& windowsPath) = 0;
    // The system, once everything given is in place.
    virtual OsServices& start() = 0;
    virtual bool isReadOnly(const std::string& windowsPath) = 0;
    // False where the model keeps no contents for the files that the row's operation wrote.
    virtual bool knowsWrittenContents() { return true; }
};

// Runs the row; what differs from Windows, one text per difference (empty when nothing does).
// A row whose set-up the runner cannot make yields "skipped: ...".
std::vector<std::string> RunNameCase(NameRunner& runner, const NameCase& row);

// The Windows path for a row's path below `folder`, "{PAD:N}" and "{UPAD:N}" expanded.
std::string RowPath(const std::string& folder, const std::string& relative);

// The UTF-16 units of a UTF-8 text, counted here rather than by the code under test, so that a
// wrong count there cannot move the rows' lengths with it.
std::size_t Utf16Units(const std::string& utf8);

}  // namespace talvo::testing
