#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "install/InstallationRun.h"

namespace talvo::check {

// What the run asked for, recorded instead of done. Texts are the run's own (Windows-1252).
struct StartProgram {
    std::string program;
    std::optional<std::string> parameters;
    std::string workingFolder;
};
struct CopyFile {
    std::string source;
    std::string target;
};
struct CreateFolder {
    std::string folder;
};
struct DeleteFile {
    std::string file;
};
struct RefusedEntry {
    std::string entry;
};
struct ErrorBox {
    std::string text;
    std::string caption;
};
using Action = std::variant<StartProgram, CopyFile, CreateFolder, DeleteFile, RefusedEntry, ErrorBox>;

struct LineRecord {
    std::optional<ScriptSection> section;        // none for a line the run never read
    std::optional<ScriptSection> beginsSection;  // when the run took the line for the header or a marker
    std::vector<Action> actions;
};

// The whole dry run: what happened on each script line, and the run's totals.
struct DryRunRecord {
    std::vector<LineRecord> lines;  // lines[0] is line 1
    std::int64_t currentLine = 0;
    std::optional<std::string> scriptPath;
    int steps = 0;
    int progressMaximum = 0;
    std::uint64_t elapsedMilliseconds = 0;
    int windowPolls = 0;

    LineRecord& line(std::int64_t number);
    // Actions before the first line is read belong to line 1; the run has none there.
    void add(Action action) { line(currentLine < 1 ? 1 : currentLine).actions.push_back(std::move(action)); }
};

}  // namespace talvo::check
