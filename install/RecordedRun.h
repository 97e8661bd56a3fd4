#pragma once

#include <string>

#include "install/RunRecord.h"
#include "platform/OsServices.h"
#include "platform/WindowOperations.h"

namespace talvo {

// The operating system as a run that keeps a record sees it: each change that the run's log does
// not show (a copy, a delete, a program started, a folder created or removed) goes into the record as soon as
// the system has made it, before the run goes on. Everything else passes through unchanged.
class RecordedOs : public OsServices {
public:
    RecordedOs(OsServices& os, RunRecord& record) : os_(os), record_(record) {}

    std::string currentDirectory() override { return os_.currentDirectory(); }
    bool fileExists(const std::string& path) override { return os_.fileExists(path); }
    bool directoryExists(const std::string& path) override { return os_.directoryExists(path); }
    void createDirectory(const std::string& path) override;
    FileResult removeDirectory(const std::string& path) override;
    FileResult copyFile(const std::string& source, const std::string& target) override;
    // Lifting a protection belongs to the copy or the delete that the record notes.
    std::optional<FileProtection> protectionOf(const std::string& path) override { return os_.protectionOf(path); }
    FileResult setProtection(const std::string& path, FileProtection protection) override
    {
        return os_.setProtection(path, protection);
    }
    FileResult makeWritable(const std::string& path) override { return os_.makeWritable(path); }
    void announceCopies(std::function<void(const std::string& temporary)> listener) override
    {
        os_.announceCopies(std::move(listener));
    }
    FileResult deleteFile(const std::string& path) override;
    // Removes what a copy of this program that never ended left, with its protection lifted.
    FileResult removeCopyLeftover(const std::string& path);
    std::optional<std::uint64_t> fileSize(const std::string& path) override { return os_.fileSize(path); }
    std::optional<VolumeSpace> volumeSpace(const std::string& folder) override { return os_.volumeSpace(folder); }
    std::int32_t launch(const std::string& file, const std::optional<std::string>& parameters,
                        const std::string& workingFolder) override;
    bool windowExists(const std::string& title) override { return os_.windowExists(title); }
    void sleep(unsigned milliseconds) override { os_.sleep(milliseconds); }
    std::uint64_t tickCount() override { return os_.tickCount(); }
    std::unique_ptr<ByteSource> openTextFile(const std::string& path) override { return os_.openTextFile(path); }
    bool fileInUse(const std::string& path) override { return os_.fileInUse(path); }
    std::vector<std::string> programsUsing(const std::vector<std::string>& paths) override
    {
        return os_.programsUsing(paths);
    }
    FileResult appendToFile(const std::string& path, const std::string& start, const std::string& bytes) override
    {
        return os_.appendToFile(path, start, bytes);
    }
    FileResult renameFile(const std::string& from, const std::string& to) override { return os_.renameFile(from, to); }
    std::optional<std::string> volumeLabel(const std::string& folder) override { return os_.volumeLabel(folder); }
    std::string programVersion() override { return os_.programVersion(); }
    std::string windowsVersion() override { return os_.windowsVersion(); }
    LocalTime localTime() override { return os_.localTime(); }

    std::optional<RegistryKey> regOpenKey(RegistryKey parent, const std::string& subKey, RegistryAccess access) override
    {
        return os_.regOpenKey(parent, subKey, access);
    }
    std::optional<RegistryKey> regCreateKey(RegistryKey parent, const std::string& subKey,
                                            RegistryAccess access) override
    {
        return os_.regCreateKey(parent, subKey, access);
    }
    std::optional<RegistryValueInfo> regQueryValueInfo(RegistryKey key, const std::string& name) override
    {
        return os_.regQueryValueInfo(key, name);
    }
    std::optional<std::string> regQueryValueData(RegistryKey key, const std::string& name, std::uint32_t size) override
    {
        return os_.regQueryValueData(key, name, size);
    }
    bool regSetString(RegistryKey key, const std::string& name, const std::string& text) override
    {
        return os_.regSetString(key, name, text);
    }
    void regCloseKey(RegistryKey key) override { os_.regCloseKey(key); }

private:
    OsServices& os_;
    RunRecord& record_;
};

// The window as a run that keeps a record sees it: every line the run logs goes into the record as
// well, as it is logged.
class RecordedWindow : public WindowOperations {
public:
    RecordedWindow(WindowOperations& window, RunRecord& record) : window_(window), record_(record) {}

    void logLine(const std::string& text) override;
    // A line that names paths or entries: the window shows them cut (ShownInLog), the record keeps
    // them whole.
    void logLine(const std::string& shown, const std::string& whole);
    // Where a run that did not simply complete tells the player to look: an empty line and the
    // record's path, when there is a record.
    void pointToRecord();

    void clearLog() override { window_.clearLog(); }
    void setProgressMax(int maximum) override { window_.setProgressMax(maximum); }
    void setProgressPosition(int position) override { window_.setProgressPosition(position); }
    void stepProgress() override { window_.stepProgress(); }
    void enableStart(bool enabled) override { window_.enableStart(enabled); }
    void enableClose(bool enabled) override { window_.enableClose(enabled); }
    // Each box goes into the record before it is shown, and the button pressed when it is closed.
    void showErrorBox(const std::string& text, const std::string& caption) override;
    BoxAnswer showRetryBox(const std::string& text, const std::string& caption) override;
    BoxAnswer showCancelTryContinueBox(const std::string& text, const std::string& caption) override;
    void pump() override { window_.pump(); }
    void answerSentMessages() override { window_.answerSentMessages(); }
    bool endRequested() override { return window_.endRequested(); }

private:
    WindowOperations& window_;
    RunRecord& record_;
};

}  // namespace talvo
