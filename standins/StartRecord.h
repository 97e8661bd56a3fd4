#pragma once

#include <string>
#include <vector>

namespace talvo::standins {

// One start of a stand-in as it is kept in "standins.log" beside the stand-in's program file:
// one line per start in UTF-8, CR LF at its end, the fields separated by a tab in this order. The
// parameters come last and run to the line end, so a tab inside them survives.
struct StartRecord {
    std::string program;        // file name of the program, e.g. "TalvoUpdate.exe"
    std::string workingFolder;  // the current directory at start
    std::string parameters;     // the command line after the program name and one separator

    bool operator==(const StartRecord& other) const
    {
        return program == other.program && workingFolder == other.workingFolder && parameters == other.parameters;
    }
};

inline constexpr const char* kRecordFileName = "standins.log";

// The parameter text that the starter passed: what follows the program name (quoted or not) and
// the one blank or tab that separates the two. Further blanks belong to the parameters.
std::string parameterText(const std::string& commandLine);

std::string formatRecord(const StartRecord& record);

// Splits the text of a record file back into its records; a line without two tabs is skipped.
std::vector<StartRecord> parseRecords(const std::string& text);

// The folder of this process's program file, without a trailing backslash.
std::string programFolder();

// This process's own start: its program file name, working folder and parameter text.
StartRecord currentStart();

// Appends one record to the record file in folder; several processes may do so at once.
// Returns false when the file cannot be written.
bool appendRecord(const std::string& folder, const StartRecord& record) noexcept;

// Records this process's start beside its program file.
bool recordStart() noexcept;

}  // namespace talvo::standins
