#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvo::check {

// The machine the checker runs on, as opposed to the Windows the installer sees. Paths given to
// these functions are the host's own (UTF-8 bytes on Linux, ANSI text on Windows).
struct HostEntry {
    std::string name;  // the host's bytes
    bool directory = false;
    bool readOnly = false;  // as Windows shows it: on Linux, no write permission for anyone
    bool hidden = false;    // Windows only
};

// The entries of a folder, "." and ".." left out; none when the folder cannot be listed (no
// permission to read it).
std::optional<std::vector<HostEntry>> ListHostFolder(const std::string& folder);
std::string JoinHostPath(const std::string& folder, const std::string& name);
// The characters that separate a host path's parts.
extern const char* const kHostSeparators;
// A host file name as the installer's ANSI APIs would see it; no value when they could not name it.
std::optional<std::string> HostNameAsCp1252(const std::string& name);
// True for an existing folder.
bool HostFolderExists(const std::string& path);
// True when both paths name one existing file.
bool SameHostFile(const std::string& a, const std::string& b);
// The absolute form of a folder given on the command line.
std::string AbsoluteHostPath(const std::string& path);

// How a folder given on the command line is presented to the installer as a Windows path: on
// Windows its own absolute path, elsewhere `stand-in`.
std::string WindowsPathFor(const std::string& absoluteHostPath, const std::string& standIn);

// What a host path names, links followed, and a file's size in bytes.
struct HostFileInfo {
    enum class Type { Missing, File, Folder, Fifo, Device, Other } type = Type::Missing;
    std::uint64_t size = 0;
};
HostFileInfo InspectHostFile(const std::string& path);

// True when this process is alone on a console that closes when it ends, as after a double-click
// on the program or a drop onto it in Explorer.
bool ConsoleClosesWithThisProcess();

// True when the standard output is a terminal that shows colour (on Windows: a console that
// takes colour sequences, which this turns on).
bool StandardOutputTakesColour();

// A report text (Windows-1252) in the encoding of the host's text output.
std::string ToHostOutput(const std::string& cp1252);

}  // namespace talvo::check
