#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/PlatformErrors.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32FilePath.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32OsServices.h"

namespace talvo {

namespace {

FileResult LastError()
{
    return FileResult{static_cast<int>(GetLastError())};
}

bool WriteAll(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    return bytes.empty() ||
           (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != FALSE &&
            written == bytes.size());
}

// The fixed part of a version resource, as the resource compiler lays it out: the block's header
// (three 16-bit figures and its key "VS_VERSION_INFO" with its NUL), padded to 32 bits.
struct VersionBlockHeader {
    WORD length;
    WORD valueLength;
    WORD type;
    WCHAR key[16];
};
constexpr std::size_t kFixedInfoOffset = (sizeof(VersionBlockHeader) + 3) & ~std::size_t{3};

std::string Figures(DWORD high, DWORD low)
{
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." + std::to_string(HIWORD(low)) + "." +
           std::to_string(LOWORD(low));
}

}  // namespace

FileResult Win32OsServices::appendToFile(const std::string& path, const std::string& start, const std::string& bytes)
{
    const FilePath name(path);
    if (name.refusal() != 0) {
        return FileResult{name.refusal()};
    }
    // Appending only: whatever another program wrote meanwhile stays before these bytes.
    const HANDLE opened = files_.createFile(name.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    const UniqueKernelHandle file(opened);
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) == FALSE) {
        return LastError();
    }
    if ((size.QuadPart == 0 && !WriteAll(file.get(), start)) || !WriteAll(file.get(), bytes)) {
        return LastError();
    }
    return FileResult{};
}

FileResult Win32OsServices::renameFile(const std::string& from, const std::string& to)
{
    const FilePath source(from);
    const FilePath target(to);
    if (source.refusal() != 0 || target.refusal() != 0) {
        return FileResult{source.refusal() != 0 ? source.refusal() : target.refusal()};
    }
    return files_.moveFile(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE ? FileResult{}
                                                                                               : LastError();
}

std::optional<std::string> Win32OsServices::volumeLabel(const std::string& folder)
{
    try {
        WideString volume(MAX_PATH + 1, L'\0');
        if (GetVolumePathNameW(WideName(folder).c_str(), volume.data(), static_cast<DWORD>(volume.size())) == FALSE) {
            return std::nullopt;
        }
        WideString label(MAX_PATH + 1, L'\0');
        if (GetVolumeInformationW(volume.c_str(), label.data(), static_cast<DWORD>(label.size()), nullptr, nullptr,
                                  nullptr, nullptr, 0) == FALSE) {
            return std::nullopt;
        }
        label.resize(label.find(L'\0'));
        if (label.empty()) {
            return std::nullopt;
        }
        return Utf8FromWide(label);
    } catch (const InOutError&) {
        return std::nullopt;
    }
}

// Read from the program's own resource rather than through GetFileVersionInfo: that would load
// version.dll, which Windows looks for in the program's folder first, a CD folder or a copy of one
// that anybody can put a file of that name into.
std::string Win32OsServices::programVersion()
{
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16));
    const HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
    const auto* bytes = loaded != nullptr ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
    if (bytes == nullptr || SizeofResource(nullptr, found) < kFixedInfoOffset + sizeof(VS_FIXEDFILEINFO)) {
        return {};
    }
    VS_FIXEDFILEINFO info{};
    std::memcpy(&info, bytes + kFixedInfoOffset, sizeof info);
    if (info.dwSignature != 0xFEEF04BDu) {
        return {};
    }
    return Figures(info.dwFileVersionMS, info.dwFileVersionLS);
}

LocalTime Win32OsServices::localTime()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace talvo
