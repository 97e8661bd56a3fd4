#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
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

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int kErrorDiskFull = 112;

// A write that the system takes only in part (a disk that fills up on the way) is continued with
// the rest, so that the system's own reason for the end is the one reported; one that takes
// nothing and says nothing is a full disk.
FileResult WriteAll(HANDLE file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) == FALSE) {
            return LastError();
        }
        if (written == 0) {
            return FileResult{kErrorDiskFull};
        }
        done += written;
    }
    return FileResult{};
}

// The last byte of a file that is not empty; none when it cannot be read.
std::optional<char> LastByte(HANDLE file, std::uint64_t size)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(size - 1);
    at.OffsetHigh = static_cast<DWORD>((size - 1) >> 32);
    char last = 0;
    DWORD read = 0;
    if (ReadFile(file, &last, 1, &read, &at) == FALSE || read != 1) {
        return std::nullopt;
    }
    return last;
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
    // Appending only: whatever another program wrote meanwhile stays before these bytes. The file
    // is opened as itself, never through a link, and one that is absent is created only where no
    // entry of its name exists: a dangling link is no room for a new file.
    constexpr DWORD kAccess = FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES;
    HANDLE opened = files_.createFile(name.c_str(), kAccess, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
        opened = files_.createFile(name.c_str(), kAccess, kShareAll, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (opened == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
            return FileResult{kErrorIsLink};
        }
    }
    if (opened == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    const UniqueKernelHandle file(opened);
    if (isLink(file.get(), name.wide(), true)) {
        return FileResult{kErrorIsLink};
    }
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) == FALSE) {
        return LastError();
    }
    std::string text;
    if (size.QuadPart == 0) {
        text = start;
    } else if (LastByte(file.get(), static_cast<std::uint64_t>(size.QuadPart)).value_or('\n') != '\n') {
        // A line cut short (a full disk, a killed program) is ended, so that this text starts a line.
        text = "\r\n";
    }
    text += bytes;
    return WriteAll(file.get(), text);
}

FileResult Win32OsServices::renameFile(const std::string& from, const std::string& to)
{
    const FilePath source(from);
    const FilePath target(to);
    if (source.refusal() != 0 || target.refusal() != 0) {
        return FileResult{source.refusal() != 0 ? source.refusal() : target.refusal()};
    }
    // Wine moves the file that a Unix link leads to, rather than the link.
    if (const int refusal = linkRefusal(source.wide(), false); refusal != 0) {
        return FileResult{refusal};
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
