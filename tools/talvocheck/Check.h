#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/talvocheck/DryRunPaths.h"
#include "tools/talvocheck/DryRunRecord.h"

namespace talvo::check {

enum class Severity { Warning, Error };

// Where a finding points: a place in the script, both as the author's editor shows it (where an
// LF on its own ends a line too) and as the installer reads it (which ends lines only at CR); or
// a path of the CD folder, for what concerns the CD as a whole.
struct Place {
    std::int64_t line = 0;  // the installer's line; 0 for a path of the CD
    std::int64_t editorLine = 0;
    std::int64_t column = 1;  // 1-based, in the characters of the editor's line
    std::string path;         // a path of the CD as the folder was typed ("cd/Strecken"), UTF-8
    bool onCd() const { return line == 0; }
};

// What a finding adds below its one line: why, what the installer logs, how to mend it, and what
// follows from it elsewhere.
struct Note {
    std::string text;
    std::optional<Place> place;  // none: the finding's own
};

struct Finding {
    Severity severity;
    const char* code;  // stable, for pipelines: "missing-source", "utf-8", ...
    std::string text;  // what is wrong, naming the entry; UTF-8
    Place place;
    std::vector<Note> notes;
    std::string fix;  // how to mend it, shown as the last note; may be empty
};

struct ReportLine {
    std::string text;             // as the installer's reader returns it: decoded to UTF-8
    bool pastEnd = false;         // read by the run after the last line: an empty text
    std::int64_t editorLine = 0;  // where the line begins as an editor shows the file
    LineRecord record;
    std::vector<Finding> findings;
    std::int64_t number() const { return record.number; }
};

// What the report shows before the lines. Texts are UTF-8.
struct ReportHeader {
    std::string cdPath;
    std::string cdGiven;                 // as typed
    std::optional<std::string> cdLabel;  // the volume label Windows shows, for an image
    std::string installPath;
    std::optional<std::string> installGiven;  // none for the stand-in
    std::string scriptPath;
    std::string scriptGiven;  // the script's path as the folder was typed: "cd/data.txt"
    std::int64_t lineCount = 0;
    // The installer's own message when it cannot open its script.
    std::optional<std::string> failure;
};

struct ReportTotals {
    int errors = 0;
    int warnings = 0;
    int steps = 0;
    int progressMaximum = 0;
    std::uint64_t leastRunTimeMs = 0;
    int windowPolls = 0;
    // The run got past its header and its installation folder's test, so it takes time.
    bool ranSections = false;
    // The run's last line, when it completed.
    std::optional<std::string> completionLine;
    // The record the installer keeps of its run: its own file, not a change of the CD.
    std::optional<std::string> installerRecord;
    // The installer's own message when the script cannot be opened or read.
    std::optional<std::string> failure;
    // What concerns the CD folder as a whole, at its paths; counted above.
    std::vector<Finding> cdFindings;
    // 0 clean, 1 warnings only, 2 errors, 3 the script could not be read.
    int exitStatus() const { return failure ? 3 : errors > 0 ? 2 : warnings > 0 ? 1 : 0; }
};

// Receives the report as the check goes, a line at a time.
class ReportWriter {
public:
    virtual ~ReportWriter() = default;
    virtual void begin(const ReportHeader& header) = 0;
    virtual void line(const ReportLine& line) = 0;
    // After the lines: a line of the script as its corrected copy reads, with its findings, where
    // an error at line 1 stops the installer before the rest.
    virtual void fixedCopyLine(const ReportLine& line) = 0;
    virtual void end(const ReportTotals& totals) = 0;
};

struct GivenFolders {
    std::string cd;
    std::string script;  // the script's path as typed, in the host's form
    std::optional<std::string> install;
};

// Carries out the installer's run on the dry-run system and reports it to `writer` as it goes;
// returns the exit status.
int CheckCd(const DryRunPaths& paths, const GivenFolders& given, ReportWriter& writer);

}  // namespace talvo::check
