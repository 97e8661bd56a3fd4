#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "install/InstallationRun.h"

namespace talvo::check {

// What the run asked for, recorded instead of done. Texts are UTF-8.
struct StartProgram {
    std::string program;
    std::optional<std::string> parameters;
    std::string workingFolder;
    bool inInstallFolder = false;
    bool found = false;
};
struct CopyFile {
    std::string source;
    std::string target;
    bool sourceOnCd = false;
};
struct CreateFolder {
    std::string folder;
};
// A folder the run created for a copy that then failed.
struct RemoveFolder {
    std::string folder;
};
struct DeleteFile {
    std::string file;
    std::int64_t copiedByLine = 0;  // the line whose copy this deletes, if any
};
struct RefusedEntry {
    std::string entry;  // as the log shows it: long entries cut
    EntryFault fault = EntryFault::LeavesFolder;
};
// A program that the installer does not hand to the shell: its path, or the path of the package
// it would be given, is longer than Windows allows.
struct LaunchTooLong {
    std::string path;
};
// An add-on package that the installer does not hand to the manager, as it is not on the CD.
struct AddOnNotOnCd {
    std::string package;
};
struct ErrorBox {
    std::string text;
    std::string caption;
};
// The box with Abbrechen, Wiederholen and Weiter that warns of what the run found before its
// first change; the dry run answers Weiter, so the report goes on to every failure it warns of.
struct WarningBox {
    std::string text;
    std::string caption;
};
// A log line that reports a failure: a step that fails, an entry left out.
struct LoggedFailure {
    std::string text;
    int error = 0;  // the system's error number of a failed step
};
using Action = std::variant<StartProgram, CopyFile, CreateFolder, RemoveFolder, DeleteFile, RefusedEntry, LaunchTooLong,
                            AddOnNotOnCd, ErrorBox, WarningBox, LoggedFailure>;

struct LineRecord {
    std::int64_t number = 0;
    std::optional<ScriptSection> section;        // none for a line the run never read
    std::optional<ScriptSection> beginsSection;  // when the run took the line for the header or a marker
    std::vector<Action> actions;
};

// The dry run as it goes: the line the run is on, handed on whole once the run moves past it,
// and the run's totals.
class DryRunRecord {
public:
    using LineDone = std::function<void(LineRecord&&)>;
    explicit DryRunRecord(LineDone lineDone = {}) : lineDone_(std::move(lineDone)) {}

    // Actions before the first line is read belong to line 1; the run has none there.
    void add(Action action) { current_.actions.push_back(std::move(action)); }
    void lineRead(std::int64_t number, ScriptSection section);
    void sectionBegins(ScriptSection section) { current_.beginsSection = section; }
    std::int64_t currentLine() const { return current_.number; }
    // Hands on the line the run ended on.
    void finish();

    int steps = 0;
    int progressMaximum = 0;
    std::uint64_t elapsedMilliseconds = 0;
    int windowPolls = 0;
    bool ranSections = false;  // a line read for a section after the header
    std::optional<std::string> completionLine;
    // The record that the installer keeps of its run, its own file and no change of the CD.
    std::optional<std::string> installerRecord;

private:
    LineDone lineDone_;
    LineRecord current_{1, std::nullopt, std::nullopt, {}};
    bool started_ = false;
};

}  // namespace talvo::check
