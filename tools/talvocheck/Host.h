#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talvo {
class ByteSource;
}  // namespace talvo

namespace talvo::check {

// The machine the checker runs on, as opposed to the Windows the installer sees. Paths given to
// these functions and names they return are UTF-8 on every host (on Windows converted at the
// system's wide calls).
struct HostEntry {
    std::string name;  // UTF-8, or the host's bytes where they are none
    bool directory = false;
    bool readOnly = false;  // as Windows shows it: on Linux, no write permission for anyone
    bool hidden = false;    // Windows only
    bool link = false;      // a symbolic link (on Windows a reparse point), which the listing follows
    // Not a folder, and perhaps no file on a disk either (a FIFO, a device): InspectHostFile tells.
    // Linux tells at the listing, Windows (and Wine) only when the entry is opened.
    bool maybeNoFile = false;
    std::uint64_t size = 0;  // of a file that is surely one
};

// The entries of a folder, "." and ".." left out; none when the folder cannot be listed (no
// permission to read it).
std::optional<std::vector<HostEntry>> ListHostFolder(const std::string& folder);
std::string JoinHostPath(const std::string& folder, const std::string& name);
// The characters that separate a host path's parts.
extern const char* const kHostSeparators;
// A host file name as the installer sees it, in UTF-8; no value when it is no text Windows could
// hold (bytes that are no UTF-8 on Linux).
std::optional<std::string> HostNameAsUtf8(const std::string& name);
// A host file name as Windows shows it, in valid UTF-8 whatever the host holds: on Linux each
// piece of bytes that is no UTF-8 is U+FFFD, as Wine converts the name, so that both builds show
// and compare the same names; on Windows a lone surrogate half is U+FFFD.
std::string HostNameShown(const std::string& name);
// The command line's arguments after the program's name, as UTF-8.
std::vector<std::string> HostArguments(int argc, char** argv);
// Opens a host file with a mode of std::fopen.
std::FILE* OpenHostFile(const std::string& path, const char* mode);
// The Windows error number for a device that cannot be read.
constexpr int kHostReadFault = 30;
// Opens a host file to read its bytes to the end in the reader's own blocks, without a buffer of
// its own: the dry run reads each file of a CD once, and a CD can hold many thousand. A read that
// fails throws InOutError(kHostReadFault); none when the file cannot be opened.
std::unique_ptr<ByteSource> OpenHostFileToRead(const std::string& path);
// Writes `bytes` to a new file beside `path` and then moves it into place, so that a write that
// fails leaves a file there as it was. The system's reason when it fails.
std::optional<std::string> ReplaceHostFile(const std::string& path, const std::string& bytes);

// Where the report and the messages go. A console (on Windows) gets the text through its wide
// call, which reads right in any code page; a file, a pipe or a terminal gets UTF-8.
enum class HostStream { Output, Errors };
void WriteHostText(HostStream stream, const std::string& text);
void FlushHostText(HostStream stream);
// True for an existing folder.
bool HostFolderExists(const std::string& path);
// True when both paths name one existing file.
bool SameHostFile(const std::string& a, const std::string& b);
// The absolute form of a folder given on the command line.
std::string AbsoluteHostPath(const std::string& path);

// How a folder given on the command line is presented to the installer as a Windows path: on
// Windows its own absolute path, elsewhere `stand-in`.
std::string WindowsPathFor(const std::string& absoluteHostPath, const std::string& standIn);

// What a host path names, links followed, and a file's size in bytes. Never blocks, not even on a
// FIFO without a writer.
struct HostFileInfo {
    enum class Type { Missing, File, Folder, Fifo, Device, LinkLoop, BrokenLink, Other } type = Type::Missing;
    std::uint64_t size = 0;
};
HostFileInfo InspectHostFile(const std::string& path);
// What a type other than File is, for a message: "a FIFO", "a folder", ...
const char* HostTypeName(HostFileInfo::Type type);

// The identity of an existing file or folder, links followed, which no other one has at the same
// time: device and inode, or on Windows volume and file index; none when it cannot be told.
struct HostFileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const HostFileId& other) const { return volume == other.volume && index == other.index; }
    bool operator<(const HostFileId& other) const
    {
        return volume != other.volume ? volume < other.volume : index < other.index;
    }
};
std::optional<HostFileId> IdentifyHostFile(const std::string& path);

// True when this process is alone on a console that closes when it ends, as after a double-click
// on the program or a drop onto it in Explorer.
bool ConsoleClosesWithThisProcess();

// True when the standard output is a terminal that shows colour (on Windows: a console that
// takes colour sequences, which this turns on).
bool StandardOutputTakesColour();

}  // namespace talvo::check
