#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/talvocheck/BurnedNameFindings.h"
#include "tools/talvocheck/CdNames.h"
#include "tools/talvocheck/Check.h"
#include "tools/talvocheck/DryRunPaths.h"
#include "tools/talvocheck/EditorLines.h"
#include "tools/talvocheck/ScriptFacts.h"

namespace talvo::check {

// Adds to each line what a CD author must know: errors where the installer would stop, fail or
// do something the author cannot have meant, warnings for the rest. One finding per mistake: what
// follows from it is a note of that finding, not a finding of its own. Lines come in order, one
// at a time; what only the whole script shows lands on its last line, what concerns the CD
// folder as a whole at its paths.
class FindingsBuilder {
public:
    FindingsBuilder(const DryRunPaths& paths, const ScriptFacts& facts, const CdNames& names, std::int64_t lineCount);

    void check(ReportLine& line);
    // For the last line, once the run has ended.
    void checkEnd(ReportLine& last);
    // The findings at paths of the CD, once the run has ended.
    std::vector<Finding> cdFindings() const;
    // True once line 1 has failed for a cause that the corrected copy mends (LF line ends, a
    // byte-order mark, UTF-16): the installer then stops before the rest of the script.
    bool stopsForTheFileForm() const { return !headerAccepted_ && (headerFailsElsewhere_ || facts_.savedAsUtf16); }

private:
    Finding& add(ReportLine& line, Severity severity, const char* code, std::string text, std::size_t offset = 0);
    Place placeOfLine(std::int64_t line) const;
    bool onCd(const std::string& path) const;
    bool behindUnreadableFolder(ReportLine& entry, const std::string& path);
    void addUnreadable(ReportLine& line, const std::string& hostFolder, const std::string& entry);
    bool notAFile(ReportLine& entry, const char* what, const std::string& path, const LoggedFailure* logged);
    bool followsFromUtf8(ReportLine& entry, const std::string& path, const LoggedFailure* logged);
    void missing(ReportLine& entry, const char* code, const char* what, const std::string& path,
                 const LoggedFailure* logged);
    std::string whyRefused(int error, const std::string& path, const std::string& other, std::string& detail) const;
    void checkHeader(ReportLine& line);
    void checkEncoding(ReportLine& line);
    void checkLineEnds(ReportLine& line);
    bool checkMarkerLookalike(ReportLine& entry);
    void noteDisplacedMarkers(Finding& cause, std::int64_t after);
    void checkEntryText(ReportLine& entry);
    void checkActions(ReportLine& entry, bool sourcesMatter);
    void checkRefused(ReportLine& entry, const RefusedEntry& refused, const LoggedFailure* logged);
    void checkBurnedNames(ReportLine& entry);
    void checkNearLimit(ReportLine& entry, const std::string& target, const char* change);

    const DryRunPaths& paths_;
    const ScriptFacts& facts_;
    const CdNames& names_;
    EditorLines editor_;
    BurnedNameFindings burned_;
    std::set<std::string> reportedUnreadable_;  // host folders
    std::set<std::int64_t> displaced_;          // exact markers that an earlier finding has named
    std::int64_t lineCount_;
    std::optional<std::size_t> utf8Finding_;  // of the line being checked
    bool utf8Line_ = false;                   // the line being checked is one that UTF-8 changed
    bool utf8Named_ = false;                  // the one finding for a file saved as UTF-8 is made
    bool headerAccepted_ = false;
    bool addOnsFound_ = false;
    bool stopped_ = false;
    bool headerFailsElsewhere_ = false;  // line 1 fails only for causes that other findings name
    bool addOnsLookalike_ = false;       // an "[Add-Ons]" not taken for the marker
    bool deleteLookalike_ = false;       // a "[Delete]" not taken for the marker, in the section now read
    bool deleteInUpdates_ = false;       // an exact "[Delete]" in the update section: "[Add-Ons]" missing
};

}  // namespace talvo::check
