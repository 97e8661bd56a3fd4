#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "tools/talvocheck/CdNames.h"
#include "tools/talvocheck/Check.h"
#include "tools/talvocheck/DryRunPaths.h"
#include "tools/talvocheck/ScriptFacts.h"

namespace talvo::check {

// Adds to each line what a CD author must know: errors where the installer would stop, fail or
// do something the author cannot have meant, warnings for the rest. Lines come in order, one at
// a time; what only the whole script shows lands on its last line.
class FindingsBuilder {
public:
    FindingsBuilder(const DryRunPaths& paths, const ScriptFacts& facts, const CdNames& names, std::int64_t lineCount);

    void check(ReportLine& line);
    // For the last line, once the run has ended.
    void checkEnd(ReportLine& last);

private:
    bool onCd(const std::string& path) const;
    bool behindUnreadableFolder(ReportLine& entry, const std::string& path);
    void addUnreadable(ReportLine& line, const std::string& hostFolder, const std::string& lookedFor);
    std::string whyRefused(int error, const std::string& path, const std::string& other) const;
    void checkHeader(ReportLine& line);
    void checkEncoding(ReportLine& line);
    void checkLineEnds(ReportLine& line);
    bool checkMarkerLookalike(ReportLine& entry);
    void checkEntryText(ReportLine& entry);
    void checkActions(ReportLine& entry, bool sourcesMatter);
    void checkRefused(ReportLine& entry, const RefusedEntry& refused, const LoggedFailure* logged);

    const DryRunPaths& paths_;
    const ScriptFacts& facts_;
    const CdNames& names_;
    std::set<std::string> reportedUnreadable_;  // host folders
    std::int64_t lineCount_;
    bool headerAccepted_ = false;
    bool addOnsFound_ = false;
    bool stopped_ = false;
    bool headerFailsElsewhere_ = false;  // line 1 fails only for causes that other findings name
    bool addOnsLookalike_ = false;       // an "[Add-Ons]" not taken for the marker
    bool deleteLookalike_ = false;       // a "[Delete]" not taken for the marker, in the section now read
};

}  // namespace talvo::check
