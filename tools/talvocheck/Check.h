#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/talvocheck/DryRunPaths.h"
#include "tools/talvocheck/DryRunRecord.h"

namespace talvo::check {

enum class Severity { Warning, Error };

struct Finding {
    Severity severity;
    std::string text;  // Windows-1252
};

struct ReportLine {
    std::int64_t number = 0;
    std::string text;      // as the installer's reader returns it
    bool pastEnd = false;  // read by the run after the last line: an empty text
    LineRecord record;
    std::vector<Finding> findings;
};

// Everything the report shows, in Windows-1252 texts.
struct CheckReport {
    std::string cdPath;
    std::string installPath;
    bool installIsStandIn = true;
    // The installer's own message when the CD folder or the script cannot be read.
    std::optional<std::string> failure;
    std::string scriptPath;
    std::int64_t lineCount = 0;
    std::vector<ReportLine> lines;
    int steps = 0;
    int progressMaximum = 0;
    std::uint64_t leastRunTimeMs = 0;
    int windowPolls = 0;

    int count(Severity severity) const;
    // 0 clean, 1 warnings only, 2 errors, 3 the script could not be read.
    int exitStatus() const;
};

// Carries out the installer's run on the dry-run system and gathers the report.
CheckReport CheckCd(const DryRunPaths& paths);

}  // namespace talvo::check
