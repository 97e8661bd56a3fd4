#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tools/talvocheck/Check.h"

namespace talvo::check {

// Where a report's text goes, a piece at a time.
using ReportSink = std::function<void(const std::string&)>;

// How a text report looks on its way out.
struct TextStyle {
    bool colour = false;  // "error" and "warning" in colour, for a terminal
};

// The findings for a person, one line each in the form compilers use ("cd/data.txt:7: error:
// MESSAGE [code]"), which editors and build logs can jump to, then the summary, in UTF-8.
std::unique_ptr<ReportWriter> FindingsReport(ReportSink sink, TextStyle style);
// The whole dry run for a person, line by line, with each line's actions and findings, then the
// summary.
std::unique_ptr<ReportWriter> TextReport(ReportSink sink, TextStyle style);
// The same report as one JSON document, in UTF-8.
std::unique_ptr<ReportWriter> JsonReport(ReportSink sink);

// The JSON document's layout; a pipeline can tell by it what to expect.
constexpr int kJsonFormatVersion = 4;

// Names shared by both forms.
const char* SectionName(ScriptSection section);
const char* SeverityName(Severity severity);

}  // namespace talvo::check
