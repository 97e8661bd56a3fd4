#pragma once

#include <string>

#include "tools/talvocheck/Check.h"

namespace talvo::check {

// The report for a person, in Windows-1252 like the script it describes.
std::string TextReport(const CheckReport& report);
// The same report as one JSON document, in UTF-8.
std::string JsonReport(const CheckReport& report);

// Names shared by both forms.
const char* SectionName(ScriptSection section);
const char* SeverityName(Severity severity);

}  // namespace talvo::check
