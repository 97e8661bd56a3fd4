#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/OsServices.h"
#include "tools/talvocheck/DryRunPaths.h"
#include "tools/talvocheck/DryRunRecord.h"

namespace talvo::check {

// The operating system for a dry run: tests look at the real CD folder and at the installation
// folder (or an empty stand-in that holds only Talvo's own programs); everything the run would
// change is recorded and kept in an overlay, so later tests see the run's own copies, folders and
// deletions. No window ever exists, so every wait ends at once, and sleeps only move a clock.
class DryRunOs : public OsServices {
public:
    DryRunOs(const DryRunPaths& paths, DryRunRecord& record);

    std::string currentDirectory() override;
    bool fileExists(const std::string& path) override;
    bool directoryExists(const std::string& path) override;
    void createDirectory(const std::string& path) override;
    FileResult removeDirectory(const std::string& path) override;
    FileResult copyFile(const std::string& source, const std::string& target) override;
    std::optional<FileProtection> protectionOf(const std::string& path) override;
    FileResult setProtection(const std::string& path, FileProtection protection) override;
    FileResult makeWritable(const std::string& path) override;
    // A dry run's copies make no temporary files.
    void announceCopies(std::function<void(const std::string&)>) override {}
    FileResult deleteFile(const std::string& path) override;
    // The host file's size; a file that the run itself has made has none behind it.
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    // The checker runs on the author's machine, not on the player's: the free space there says
    // nothing about the player's disk.
    std::optional<VolumeSpace> volumeSpace(const std::string&) override { return {}; }
    std::int32_t launch(const std::string& file, const std::optional<std::string>& parameters,
                        const std::string& workingFolder) override;
    bool windowExists(const std::string& title) override;
    void sleep(unsigned milliseconds) override;
    std::uint64_t tickCount() override { return record_.elapsedMilliseconds; }
    std::unique_ptr<ByteSource> openTextFile(const std::string& path) override;
    // No program holds a file of a dry run.
    bool fileInUse(const std::string&) override { return false; }
    std::vector<std::string> programsUsing(const std::vector<std::string>&) override { return {}; }
    FileResult appendToFile(const std::string& path, const std::string& start, const std::string& bytes) override;
    FileResult renameFile(const std::string& from, const std::string& to) override;
    // The header of the installer's record names none of these; a dry run writes no record.
    std::optional<std::string> volumeLabel(const std::string&) override { return {}; }
    std::string programVersion() override { return {}; }
    std::string windowsVersion() override { return {}; }
    LocalTime localTime() override { return {}; }

    // The run touches no registry; a dry run has none.
    std::optional<RegistryKey> regOpenKey(RegistryKey, const std::string&, RegistryAccess) override { return {}; }
    std::optional<RegistryKey> regCreateKey(RegistryKey, const std::string&, RegistryAccess) override { return {}; }
    std::optional<RegistryValueInfo> regQueryValueInfo(RegistryKey, const std::string&) override { return {}; }
    std::optional<std::string> regQueryValueData(RegistryKey, const std::string&, std::uint32_t) override { return {}; }
    bool regSetString(RegistryKey, const std::string&, const std::string&) override { return false; }
    void regCloseKey(RegistryKey) override {}

    // Opens a file without recording it, for the checker's own look at the script.
    std::unique_ptr<ByteSource> openQuietly(const std::string& path);
    // The file at `path` reads as `bytes` from now on: the run over the script as its corrected
    // copy reads.
    void readInstead(const std::string& path, std::shared_ptr<const std::string> bytes);
    bool isReadOnly(const std::string& path);

private:
    struct Lookup {
        Located::Place place;
        HostState state;
    };
    struct Known;
    // Where the path lies and what is there now, the run's own changes included.
    Lookup lookUp(const std::string& path);
    // The same, also for a path too long for Windows' file functions.
    Lookup lookUpAnyLength(const std::string& path);
    Known& known(const std::string& path);
    PathKind kindOf(const std::string& path);
    void change(const std::string& path, HostState state);
    int copyError(const Lookup& from, const std::string& source, const Lookup& onto, const std::string& target);

    const DryRunPaths& paths_;
    DryRunRecord& record_;
    // What the run has changed, by DryRunPaths key; entries are never removed.
    std::unordered_map<std::string, HostState> overlay_;
    // A path the run asked about, as it spelt it. The run asks about the same paths over and over
    // (talvo.exe, the folders on the way, each copy's source and target), so each is resolved
    // once while it is among the last ones asked about.
    struct Known {
        std::string key;
        Located::Place place;
        HostState host;
        HostState* change;         // the overlay's entry for the key, once there is one
        std::size_t overlayCount;  // the overlay's size when `change` was last looked for
        // The host file's size, asked once: the look and the run ask about each source.
        std::optional<std::uint64_t> hostSize = std::nullopt;
        bool hostSizeAsked = false;
    };
    std::unordered_map<std::string, Known> known_;
    using KnownPath = std::pair<const std::string, Known>;
    // The paths asked about last, the latest first: found without a hash of the path. A copy and
    // the look at it ask about more than six by turns (source, target, their folders, the record
    // and its folder): fewer places would lose each of them before it is asked about again.
    std::array<KnownPath*, 16> recent_{};
    // The paths asked about for the first time, by their hash, and what was found for the latest
    // of them: recent_ may point there, for as long as each is among the paths asked about last.
    std::vector<std::size_t> seenOnce_ = std::vector<std::size_t>(1 << 16);
    std::array<std::optional<KnownPath>, 16> passing_;
    std::size_t nextPassing_ = 0;
    std::string insteadKey_;  // by DryRunPaths key
    std::shared_ptr<const std::string> instead_;
};

}  // namespace talvo::check
