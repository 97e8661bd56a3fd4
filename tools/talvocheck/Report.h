#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tools/talvocheck/Check.h"

namespace talvo::check {

// Where a report's text goes, a piece at a time.
using ReportSink = std::function<void(const std::string&)>;

// The report for a person, in Windows-1252 like the script it describes.
std::unique_ptr<ReportWriter> TextReport(ReportSink sink);
// The same report as one JSON document, in UTF-8.
std::unique_ptr<ReportWriter> JsonReport(ReportSink sink);

// The JSON document's layout; a pipeline can tell by it what to expect.
constexpr int kJsonFormatVersion = 2;

// Names shared by both forms.
const char* SectionName(ScriptSection section);
const char* SeverityName(Severity severity);

}  // namespace talvo::check
