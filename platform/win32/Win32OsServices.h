#pragma once

#include <string>

#include "platform/OsServices.h"
#include "platform/win32/MessageWaitObserver.h"
#include "platform/win32/Win32FileCalls.h"
#include "platform/win32/Utf16.h"

namespace talvo {

// The operating-system services on the real Win32 API: the wide functions throughout, every text
// converted at the call through Utf16.h. Its operations are defined in the Win32*.cpp files beside
// this header, one area each.
class Win32OsServices : public OsServices {
public:
    // `files`: the system's file calls, or a test's stand-ins for them.
    explicit Win32OsServices(const Win32FileCalls& files = {}) : files_(files) {}

    std::string currentDirectory() override;
    bool fileExists(const std::string& path) override;
    bool directoryExists(const std::string& path) override;
    void createDirectory(const std::string& path) override;
    FileResult removeDirectory(const std::string& path) override;
    FileResult copyFile(const std::string& source, const std::string& target) override;
    std::optional<FileProtection> protectionOf(const std::string& path) override;
    FileResult setProtection(const std::string& path, FileProtection protection) override;
    FileResult makeWritable(const std::string& path) override;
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
    std::uint64_t tickCount() override;
    std::unique_ptr<ByteSource> openTextFile(const std::string& path) override;
    bool fileInUse(const std::string& path) override;
    std::vector<std::string> programsUsing(const std::vector<std::string>& paths) override;
    FileResult appendToFile(const std::string& path, const std::string& start, const std::string& bytes) override;
    FileResult renameFile(const std::string& from, const std::string& to) override;
    std::optional<std::string> volumeLabel(const std::string& folder) override;
    std::string programVersion() override;
    std::string windowsVersion() override;
    LocalTime localTime() override;

    std::optional<RegistryKey> regOpenKey(RegistryKey parent, const std::string& subKey,
                                          RegistryAccess access) override;
    std::optional<RegistryKey> regCreateKey(RegistryKey parent, const std::string& subKey,
                                            RegistryAccess access) override;
    std::optional<RegistryValueInfo> regQueryValueInfo(RegistryKey key, const std::string& name) override;
    std::optional<std::string> regQueryValueData(RegistryKey key, const std::string& name, std::uint32_t size) override;
    bool regSetString(RegistryKey key, const std::string& name, const std::string& text) override;
    void regCloseKey(RegistryKey key) override;

    // The sleep and the launch let the thread answer sent messages; `observer` hears of each.
    void setMessageWaitObserver(MessageWaitObserver* observer) { waitObserver_ = observer; }

private:
    FileResult copyFile(const WideString& source, const WideString& target);
    // Removes a copy's temporary file that is not to take its target's place.
    void discardTemporary(const WideString& temporary);
    bool isDirectory(const WideString& path);
    // Sets the `changed` attributes as in `wanted`; the others stay.
    FileResult setAttributes(const std::string& path, DWORD changed, DWORD wanted);
    DWORD openForChange(const WideString& path);
    // 0 when the file at `path` may be changed as itself; kErrorIsLink for a link, and, when the
    // change would write into the file or change its attributes, for a file of several names.
    int linkRefusal(const WideString& path, bool writesIntoIt);
    bool isLink(HANDLE file, const WideString& path, bool writesIntoIt);

    Win32FileCalls files_;

    MessageWaitObserver* waitObserver_ = nullptr;
    std::function<void(const std::string&)> copyListener_;
};

}  // namespace talvo
