#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

// A file opened for reading, delivered as raw bytes. Closing happens on destruction.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes into `buffer`; returns 0 at the end of the file.
    // A device failure raises InOutError.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// An open registry key as the system hands it out; roots are the system's predefined values.
using RegistryKey = std::uintptr_t;
constexpr RegistryKey kClassesRoot = 0x80000000u;
constexpr RegistryKey kLocalMachine = 0x80000002u;

enum class RegistryAccess { Read, Full };

struct RegistryValueInfo {
    std::uint32_t type = 0;
    std::uint32_t size = 0;
};

// The outcome of a file operation: the system's error number, 0 when the operation was done.
struct FileResult {
    int error = 0;
    bool ok() const { return error == 0; }
    // The file, or a folder on its way, does not exist: "file not found" (2), "path not found" (3).
    bool absent() const { return error == 2 || error == 3; }
};

// A moment in local time, to the second.
struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The attributes by which Windows refuses to change a file: it neither replaces, renames onto nor
// deletes a read-only file, and does not copy onto a hidden one.
struct FileProtection {
    bool readOnly = false;
    bool hidden = false;
    bool any() const { return readOnly || hidden; }
};

// A volume as the system names it, with the bytes this program may still write there and its
// cluster size, the unit in which a file takes up space.
struct VolumeSpace {
    std::string volume;
    std::uint64_t freeBytes = 0;
    std::uint64_t clusterSize = 0;
};

// Registry value types, with the system's numbers.
constexpr std::uint32_t kRegNone = 0;
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;
constexpr std::uint32_t kRegMultiSz = 7;

// The operating-system services that the installer's logic uses. All texts are UTF-8.
//
// No change reaches a file through a link: a file that would be deleted, renamed, appended to or
// given other attributes is taken as itself, and the change is refused with kErrorIsLink where it
// is a link (a symbolic link, a junction, a mount point) or, for a change that writes into it or
// its attributes, where the file has more than one name. A copy replaces a link with the new file.
class OsServices {
public:
    virtual ~OsServices() = default;

    // The process's working directory; ends in a backslash only for a drive root. A directory that
    // cannot be read raises InOutError.
    virtual std::string currentDirectory() = 0;
    // True for an existing entry that is no directory and whose last-write time is a DOS date
    // (years 1980 to 2107).
    virtual bool fileExists(const std::string& path) = 0;
    virtual bool directoryExists(const std::string& path) = 0;
    // Creates one level; a failure raises InOutError.
    virtual void createDirectory(const std::string& path) = 0;
    // Removes a directory only when it is empty.
    virtual FileResult removeDirectory(const std::string& path) = 0;
    // Overwrites the target; a read-only or hidden one is refused with "access denied" (5), as
    // Windows refuses it. The source's attributes go with the copy. All or nothing: a copy that
    // fails leaves the target as it was.
    virtual FileResult copyFile(const std::string& source, const std::string& target) = 0;
    // The read-only and hidden attributes of an existing file; none for a folder, an absent file or
    // attributes that cannot be read.
    virtual std::optional<FileProtection> protectionOf(const std::string& path) = 0;
    // Sets the read-only and hidden attributes of an existing file as given; the others stay.
    virtual FileResult setProtection(const std::string& path, FileProtection protection) = 0;
    // Clears the read-only attribute; the other attributes stay.
    virtual FileResult makeWritable(const std::string& path) = 0;
    // `listener` is told the path of each copy's temporary file beside its target (CopyTemporaryName)
    // just before the copy creates it, so that what a copy that never ended leaves there is known
    // as this program's; an empty one tells nobody.
    virtual void announceCopies(std::function<void(const std::string& temporary)> listener) = 0;
    // A read-only file is refused with "access denied" (5); an absent one fails with "file not found" (2) or "path not
    // found" (3).
    virtual FileResult deleteFile(const std::string& path) = 0;
    // The size in bytes of an existing file; none when the system cannot tell.
    virtual std::optional<std::uint64_t> fileSize(const std::string& path) = 0;
    // The volume that holds an existing folder, as the system names it (a drive root "C:\", or for a volume
    // mounted in a folder that folder with a final "\"), the bytes this program may still write there and the
    // volume's cluster size; none when the system cannot tell.
    virtual std::optional<VolumeSpace> volumeSpace(const std::string& folder) = 0;
    // Starts a program through the shell without waiting for it; a result above 32 means started.
    virtual std::int32_t launch(const std::string& file, const std::optional<std::string>& parameters,
                                const std::string& workingFolder) = 0;
    // True while a top-level window of any process, visible or hidden, has exactly this title
    // (letter case ignored).
    virtual bool windowExists(const std::string& title) = 0;
    virtual void sleep(unsigned milliseconds) = 0;
    // Milliseconds from a fixed start, never going back: for measuring how long the run works.
    virtual std::uint64_t tickCount() = 0;
    // Opens an existing file with read access, sharing it for reading only; failures raise InOutError.
    virtual std::unique_ptr<ByteSource> openTextFile(const std::string& path) = 0;
    // True when another program holds the file so that it can be neither replaced nor deleted now:
    // opening it for writing and deleting, sharing everything, fails with a sharing or lock
    // violation. An absent file is not in use. Changes nothing, not even the file's times.
    virtual bool fileInUse(const std::string& path) = 0;
    // The names of the programs that hold any of these files, each once, as the system names them;
    // empty when the system cannot tell.
    virtual std::vector<std::string> programsUsing(const std::vector<std::string>& paths) = 0;
    // Appends `bytes` to the end of a plain file of its folder, creating it when absent: a file
    // whose final path lies elsewhere is a link. A file that is empty then is given `start` first
    // (a text's byte-order mark); one whose last byte is no line feed (a line cut short) is given
    // a CR LF first, so that `bytes` starts a line. A write that the system takes only in part is
    // a failure with the system's reason, "disk full" (112) where it gives none. The file is
    // opened for this one write, sharing reading, writing and deleting with every other program,
    // and closed again: nothing is held back when this returns, and no other program finds the
    // file in use between two writes.
    virtual FileResult appendToFile(const std::string& path, const std::string& start, const std::string& bytes) = 0;
    // Gives an existing file a new name, replacing a file of that name.
    virtual FileResult renameFile(const std::string& from, const std::string& to) = 0;
    // The label of the volume that holds an existing folder; none when it has none or the system
    // cannot tell.
    virtual std::optional<std::string> volumeLabel(const std::string& folder) = 0;
    // This program's file version from its version resource ("1.0.0.0"); empty without one.
    virtual std::string programVersion() = 0;
    // The version of Windows that runs the program, "major.minor.build" ("10.0.19045"), as the
    // system is rather than as a compatibility setting presents it; empty when it cannot tell.
    virtual std::string windowsVersion() = 0;
    virtual LocalTime localTime() = 0;

    // Registry primitives. Open and create return no value when the system refuses.
    virtual std::optional<RegistryKey> regOpenKey(RegistryKey parent, const std::string& subKey,
                                                  RegistryAccess access) = 0;
    // Creates a non-volatile key, or opens it when it exists.
    virtual std::optional<RegistryKey> regCreateKey(RegistryKey parent, const std::string& subKey,
                                                    RegistryAccess access) = 0;
    virtual std::optional<RegistryValueInfo> regQueryValueInfo(RegistryKey key, const std::string& name) = 0;
    // The value's data, when it fits in `size` bytes (the size the info gave): a text value as
    // UTF-8, NULs inside it kept; other types as raw bytes.
    virtual std::optional<std::string> regQueryValueData(RegistryKey key, const std::string& name,
                                                         std::uint32_t size) = 0;
    // Writes a REG_SZ value, its terminating NUL counted in the size.
    virtual bool regSetString(RegistryKey key, const std::string& name, const std::string& text) = 0;
    virtual void regCloseKey(RegistryKey key) = 0;
};

}  // namespace talvo
