#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsServices.h"
#include "tests/fake/Trace.h"

namespace talvo::testing {

struct FileOptions {
    bool readOnly = false;
    bool hidden = false;
    int year = 2005;  // of the last-write time
    int names = 1;    // more than one: the file has other names (hard links), outside the folder too
};

// An in-memory stand-in for the operating system: a file system, a virtual clock, top-level
// windows that exist during intervals of virtual time, recorded launches and a registry.
// Paths are resolved as Windows resolves them, by the fake's own rules (WindowsRules.h): relative
// to the working directory, without letter case, "\" and "/" both separators, trailing blanks and
// dots of the last part dropped, nothing longer than the system allows.
class FakeOsServices : public OsServices {
public:
    explicit FakeOsServices(Trace& trace);

    // --- set-up -------------------------------------------------------------------------------
    void addFile(const std::string& path, std::string content = {}, FileOptions options = {});
    void addFile(const std::string& path, std::string content, bool readOnly);
    void addDirectory(const std::string& path);  // with every missing parent
    // A symbolic link that leads to `target` (which need not exist), as Windows reports one: a
    // reparse point.
    void addSymbolicLink(const std::string& path, const std::string& target);
    void setCurrentDirectory(const std::string& path) { currentDirectory_ = path; }
    // Removes a file or a directory with everything in it, as another program might.
    void removeTree(const std::string& path);
    // A top-level window with this title from `from` to `until` (milliseconds of virtual time).
    void addWindow(const std::string& title, std::uint64_t from, std::uint64_t until);
    // What a launch of `file` does: its result and the windows it shows, relative to the launch.
    struct LaunchEffect {
        std::int32_t result = 42;
        struct Window {
            std::string title;
            std::uint64_t after;
            std::uint64_t duration;
        };
        std::vector<Window> windows;
    };
    void onLaunch(const std::string& file, LaunchEffect effect);
    // Makes opening a file fail with this error number, or reading it fail after `bytes` bytes: a
    // copy of it fails then too, as a scratched CD makes it fail.
    void failOpen(const std::string& path, int code);
    void failReadAfter(const std::string& path, std::size_t bytes, int code);
    // How fast files are read, as a CD drive reads them; 0: at once.
    std::uint64_t readBytesPerMillisecond = 0;
    // Makes a copy onto this target fail with this error number, as a full disk does halfway; the
    // target stays as it was, as the real copy leaves it.
    void failCopyTo(const std::string& target, int code);
    // Makes deleting this file fail with this error number, as when another program opens it after
    // the run has looked.
    void failDelete(const std::string& path, int code);
    // Another program holds the file open without sharing, as a running program holds its own
    // files: deleting, replacing or opening it fails with 32. The
    // system names `program` as the holder; an empty name: it names none, as under Wine.
    void holdFile(const std::string& path, std::string program = {});
    void releaseFile(const std::string& path);
    // Makes appending to this file fail with this error number, as a full disk or a folder the
    // program may not write to does.
    void failAppendTo(const std::string& path, int code);
    // Makes the disk fill up once this file has `size` bytes: an append writes what fits and fails
    // with "disk full" (112).
    void fillDiskAt(const std::string& path, std::size_t size);
    // The label of the volume of every folder on this drive ("C:").
    void setVolumeLabel(const std::string& drive, std::string label);
    std::string version = "1.0.0.0";
    std::string windows = "10.0.19045";
    // The local time at the start of virtual time.
    LocalTime clock{2026, 12, 19, 9, 5, 7};
    // Sizes and space. A file's size is its content's length unless set: a big file needs no big
    // content. Every drive is a volume of its own with plenty of room; a volume added at a folder
    // is mounted there, and holds what lies below it. The run's copies and deletions take up and
    // give back whole clusters, and a copy that no longer fits fails with "disk full" (112).
    void setFileSize(const std::string& path, std::uint64_t size);
    void addVolume(const std::string& folder, std::uint64_t freeBytes, std::uint64_t clusterSize = 4096);
    // The system cannot tell this file's size, or the free space of the volume that holds this folder.
    void hideFileSize(const std::string& path);
    void hideFreeSpace(const std::string& folder);
    // A copy of `source` onto `target` that never ended, as when the program was killed or the power
    // cut: beside the target lies the copy's temporary file with part of the source and its
    // attributes; the target is as it was. Returns the temporary file's path.
    std::string leaveInterruptedCopy(const std::string& source, const std::string& target);

    // --- inspection ---------------------------------------------------------------------------
    bool hasFile(const std::string& path) const;
    bool hasDirectory(const std::string& path) const;
    std::string contentOf(const std::string& path) const;
    bool isReadOnly(const std::string& path) const;
    // Every file with its content, by its resolved path in upper case ("C:/TALVO/A.STR").
    std::map<std::string, std::string> files() const;
    // The same without one file, such as the record that every run past its folder test keeps.
    std::map<std::string, std::string> filesExcept(const std::string& path) const;
    std::uint64_t now() const { return now_; }
    // Lets virtual time pass as a slow operation of the system would.
    void advance(std::uint64_t milliseconds) { now_ += milliseconds; }
    int openScriptHandles() const { return openHandles_; }
    // Every path asked about with fileInUse, in order.
    std::vector<std::string> inUseChecks;
    // Records directory tests and file tests in the trace as well (off by default: they are many).
    bool traceTests = false;

    // --- OsServices ---------------------------------------------------------------------------
    std::string currentDirectory() override;
    bool fileExists(const std::string& path) override;
    bool directoryExists(const std::string& path) override;
    void createDirectory(const std::string& path) override;
    FileResult removeDirectory(const std::string& path) override;
    FileResult copyFile(const std::string& source, const std::string& target) override;
    std::optional<FileProtection> protectionOf(const std::string& path) override;
    FileResult setProtection(const std::string& path, FileProtection protection) override;
    FileResult makeWritable(const std::string& path) override;
    // The fake's copy takes no detour, but it names a temporary file as the real one does.
    void announceCopies(std::function<void(const std::string& temporary)> listener) override
    {
        copyListener_ = std::move(listener);
    }
    FileResult deleteFile(const std::string& path) override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    std::optional<VolumeSpace> volumeSpace(const std::string& folder) override;
    std::int32_t launch(const std::string& file, const std::optional<std::string>& parameters,
                        const std::string& workingFolder) override;
    bool windowExists(const std::string& title) override;
    void sleep(unsigned milliseconds) override;
    std::uint64_t tickCount() override { return now_; }
    std::unique_ptr<ByteSource> openTextFile(const std::string& path) override;
    bool fileInUse(const std::string& path) override;
    std::vector<std::string> programsUsing(const std::vector<std::string>& paths) override;
    FileResult appendToFile(const std::string& path, const std::string& start, const std::string& bytes) override;
    FileResult renameFile(const std::string& from, const std::string& to) override;
    std::optional<std::string> volumeLabel(const std::string& folder) override;
    std::string programVersion() override { return version; }
    std::string windowsVersion() override { return windows; }
    // `clock` as the virtual time has moved on since the start.
    LocalTime localTime() override;

    std::optional<RegistryKey> regOpenKey(RegistryKey parent, const std::string& subKey,
                                          RegistryAccess access) override;
    std::optional<RegistryKey> regCreateKey(RegistryKey parent, const std::string& subKey,
                                            RegistryAccess access) override;
    std::optional<RegistryValueInfo> regQueryValueInfo(RegistryKey key, const std::string& name) override;
    std::optional<std::string> regQueryValueData(RegistryKey key, const std::string& name, std::uint32_t size) override;
    bool regSetString(RegistryKey key, const std::string& name, const std::string& text) override;
    void regCloseKey(RegistryKey key) override;

private:
    struct Node {
        bool directory = false;
        std::string content;
        FileOptions options;
        std::optional<std::uint64_t> size;  // when it is not the content's length
        bool sizeHidden = false;
        std::string linkTarget;  // a symbolic link's
        std::uint64_t sizeInBytes() const { return size ? *size : content.size(); }
    };
    struct Volume {
        std::string name;  // as the system names it, with a final "\"
        std::uint64_t freeBytes;
        std::uint64_t clusterSize;
        bool freeSpaceHidden = false;
    };
    struct Window {
        std::string foldedTitle;
        std::uint64_t from;
        std::uint64_t until;
    };
    struct ReadFailure {
        std::size_t afterBytes;
        int code;
    };
    class Source;

    std::string absoluteOf(const std::string& path) const;
    std::string keyOf(const std::string& path) const;
    const Node* find(const std::string& path) const;
    bool parentIsDirectory(const std::string& key) const;
    // The key of the folder at which the volume that holds the entry with this key is mounted: the
    // deepest volume added above it, else its drive.
    std::string volumeKeyOf(const std::string& key) const;
    // That volume; a drive's is made on first use.
    Volume& volumeOf(const std::string& key);
    // The refusal of every change through a link (platform/OsServices.h), as the fake's own rule:
    // a symbolic link is refused, a file of several names where the change writes into it.
    static int linkRefusal(const Node& node, bool writesIntoIt);

    Trace& trace_;
    std::string currentDirectory_ = "D:\\CD";
    std::map<std::string, Node> nodes_;
    std::vector<Window> windows_;
    std::map<std::string, LaunchEffect> launchEffects_;
    std::map<std::string, int> openFailures_;
    std::map<std::string, ReadFailure> readFailures_;
    std::map<std::string, int> copyFailures_;
    std::map<std::string, int> deleteFailures_;
    std::map<std::string, std::string> holders_;  // held files and the programs that hold them
    std::map<std::string, int> appendFailures_;
    std::map<std::string, std::size_t> fullDisks_;     // by file: its size when the disk is full
    std::map<std::string, std::string> volumeLabels_;  // by upper-cased drive
    std::map<std::string, Volume> volumes_;            // by the key of the folder it is mounted at
    std::uint64_t now_ = 0;
    int openHandles_ = 0;
    std::uint32_t nextTemporaryNumber_ = 0x3A7;
    std::function<void(const std::string&)> copyListener_;

public:
    // --- registry -----------------------------------------------------------------------------
    struct RegistryValue {
        std::uint32_t type;
        std::string data;
        std::string name = {};  // as first written: Windows keeps a value's name so
    };
    // Sets a value below a root, creating the keys on the way ("Software\\A\\B").
    void setRegistryValue(RegistryKey root, const std::string& keyPath, const std::string& name, std::uint32_t type,
                          std::string data);
    std::optional<RegistryValue> registryValue(RegistryKey root, const std::string& keyPath,
                                               const std::string& name) const;
    bool registryKeyExists(RegistryKey root, const std::string& keyPath) const;
    // Every value of the registry as "ROOT\key\path [name] = data", sorted, for whole-tree checks.
    std::vector<std::string> registryDump() const;
    bool refuseRegistryWrites = false;
    bool refuseKeyCreation = false;
    // Refuses every open and creation with full access, as for a standard account.
    bool refuseFullAccess = false;
    // Makes the data read after the size query fail, as when the value changed in between.
    bool registryValueChangesWhileRead = false;
    int openRegistryKeys() const { return static_cast<int>(openKeys_.size()); }

private:
    struct RegistryNode {
        std::map<std::string, RegistryNode> children;  // by upper-cased name
        std::string name;
        std::map<std::string, RegistryValue> values;  // by upper-cased name
    };
    RegistryNode* registryNode(RegistryKey key);
    static void setValue(RegistryNode& node, const std::string& name, RegistryValue value);
    const RegistryNode* findRegistryPath(RegistryKey root, const std::string& keyPath) const;
    std::optional<RegistryKey> openOrCreate(RegistryKey parent, const std::string& subKey, bool create);

    std::map<RegistryKey, RegistryNode> roots_;
    std::map<RegistryKey, RegistryNode*> openKeys_;
    RegistryKey nextKey_ = 0x1000;
};

}  // namespace talvo::testing
