#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "platform/OsServices.h"

namespace talvo::testing {

// The installer's run with one of its paths at Windows' limits, as one table that every model of
// the system runs: the test fake, TalvoCheck's dry run and the Win32 services (under Wine, which
// takes longer paths than Windows, so that the program itself must keep the limits). Lengths are
// in UTF-16 units; the CD folder and the installation folder each hold a character beyond the
// Basic Multilingual Plane, which counts two.

// Which path of the run a row sets to its length.
enum class LimitedPath {
    CopySource,  // a file entry's file on the CD
    CopyTarget,  // its place in the installation folder
    NewFolder,   // the deepest folder that the run creates for a file entry
    Deleted,     // a file of the delete section
    Program,     // a program entry's program on the CD
    Package,     // an update package in the installation folder, which the updater is given
    Updater,     // TalvoUpdate.exe in the installation folder
    AddOn,       // an add-on package on the CD, which the add-on manager is given
};

struct LimitCase {
    std::string name;  // of the test, letters, digits and "_"
    LimitedPath path;
    std::size_t units;
    // The start of the line the run logs for the step, up to its reason ("Löschen fehlgeschlagen
    // (Pfad zu lang)"); empty when the step is carried out.
    std::string failure;
    std::string lastLine;
};

const std::vector<LimitCase>& PathLimitCases();
// Names the row in a failed test's report.
void PrintTo(const LimitCase& row, std::ostream* out);

// What a row sets up before the run, in Windows paths.
struct LimitLayout {
    std::string cd;
    std::string install;
    std::vector<std::string> folders;                        // the folders on the way too
    std::vector<std::pair<std::string, std::string>> files;  // path and content; the folders on the way too
    std::vector<std::string> programs;                       // programs that end at once when started
};

// One model of Windows, with a fresh empty folder for each row.
class LimitRunner {
public:
    virtual ~LimitRunner() = default;
    // The Windows path of the empty folder that holds the row's CD and installation folder.
    virtual std::string root() = 0;
    // The system with the layout in place and the CD as its working directory; it records its
    // sleeps rather than sleeping.
    virtual OsServices& start(const LimitLayout& layout) = 0;
};

// Runs the row; what differs from Windows, one text per difference (empty when nothing does).
std::vector<std::string> RunLimitCase(LimitRunner& runner, const LimitCase& row);

}  // namespace talvo::testing
