#include "tools/talvocheck/Host.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>

#include "platform/OsServices.h"
#include "platform/PlatformErrors.h"
#include "platform/UniqueHandle.h"
#include "platform/Utf8.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"

namespace talvo::check {

namespace {

// Names are taken from and given to the system in UTF-16, as the installer's own wide calls see
// them; a path given by the user that is no UTF-8 names nothing.
WideString Wide(const std::string& path)
{
    try {
        return WideName(path);
    } catch (const std::exception&) {
        return {};
    }
}

// A handle that only asks about the file: it opens folders, pipes and devices alike, without
// waiting for a pipe's other end.
HANDLE OpenWithoutAccess(const std::string& path)
{
    const WideString wide = Wide(path);
    const HANDLE file = wide.empty()
                            ? INVALID_HANDLE_VALUE
                            : CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

// The system's words for an error number, in the user's language, without the line end.
std::string SystemReason(DWORD error)
{
    wchar_t text[512] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text / sizeof text[0], nullptr);
    std::string reason = Utf8FromWide(WideView(text, length));
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

// A temporary file that goes again unless it has taken its target's place.
class TemporaryFile {
public:
    explicit TemporaryFile(WideString path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!placed_) {
            DeleteFileW(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const WideString& path() const { return path_; }
    void placed() { placed_ = true; }

private:
    WideString path_;
    bool placed_ = false;
};

// What goes to a console is gathered and given to it in UTF-16, whole characters only; everything
// else goes out as the C runtime's stream.
class ConsoleText {
public:
    explicit ConsoleText(DWORD handle) : handle_(GetStdHandle(handle))
    {
        DWORD mode = 0;
        console_ = handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr && GetConsoleMode(handle_, &mode) != FALSE;
    }
    bool console() const { return console_; }

    void write(const std::string& text)
    {
        pending_ += text;
        // A report can be long: give it out in pieces, each ending at a line.
        constexpr std::size_t kPiece = 16 * 1024;
        if (pending_.size() >= kPiece) {
            const std::size_t end = pending_.rfind('\n');
            if (end != std::string::npos) {
                give(end + 1);
            }
        }
    }
    void flush() { give(pending_.size()); }

private:
    void give(std::size_t length)
    {
        const WideString wide = WideText(std::string_view(pending_.data(), length));
        pending_.erase(0, length);
        for (std::size_t at = 0; at < wide.size();) {
            DWORD written = 0;
            std::size_t count = std::min<std::size_t>(wide.size() - at, 8192);
            // A surrogate pair goes to the console whole.
            if (at + count < wide.size() && wide[at + count - 1] >= 0xD800 && wide[at + count - 1] <= 0xDBFF) {
                --count;
            }
            if (WriteConsoleW(handle_, wide.data() + at, static_cast<DWORD>(count), &written, nullptr) == FALSE ||
                written == 0) {
                return;
            }
            at += written;
        }
    }

    HANDLE handle_;
    bool console_ = false;
    std::string pending_;
};

ConsoleText& ConsoleFor(HostStream stream)
{
    static ConsoleText output(STD_OUTPUT_HANDLE);
    static ConsoleText errors(STD_ERROR_HANDLE);
    return stream == HostStream::Output ? output : errors;
}

DWORD Attributes(const std::string& path)
{
    const WideString wide = Wide(path);
    return wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
}

}  // namespace

const char* const kHostSeparators = "\\/";

std::optional<std::vector<HostEntry>> ListHostFolder(const std::string& folder)
{
    std::vector<HostEntry> entries;
    WIN32_FIND_DATAW data{};
    const WideString pattern = Wide(JoinHostPath(folder, "*"));
    const HANDLE found = pattern.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW(pattern.c_str(), &data);
    if (found == INVALID_HANDLE_VALUE) {
        // Only a drive root can list nothing at all, not even "." and "..".
        if (!pattern.empty() && GetLastError() == ERROR_FILE_NOT_FOUND) {
            return entries;
        }
        return std::nullopt;
    }
    const UniqueFind search(found);
    do {
        const std::string name = Utf8FromWide(data.cFileName);
        if (name == "." || name == "..") {
            continue;
        }
        const DWORD attributes = data.dwFileAttributes;
        const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back({name, directory, !directory && (attributes & FILE_ATTRIBUTE_READONLY) != 0,
                           (attributes & FILE_ATTRIBUTE_HIDDEN) != 0, (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                           !directory});
    } while (FindNextFileW(search.get(), &data) != FALSE);
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
    return entries;
}

std::string JoinHostPath(const std::string& folder, const std::string& name)
{
    return !folder.empty() && (folder.back() == '\\' || folder.back() == '/') ? folder + name : folder + "\\" + name;
}

// Every name the system lists has its UTF-8 form.
std::optional<std::string> HostNameAsUtf8(const std::string& name)
{
    return name;
}

// A lone surrogate half, kept in its generalised UTF-8 form, is no character a report can show.
std::string HostNameShown(const std::string& name)
{
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const std::optional<Utf8Character> character = DecodeUtf8(name, at);
        const std::size_t length =
            character ? character->length : std::max<std::size_t>(1, Utf8SequenceLength(name[at]));
        AppendUtf8(shown, character ? character->code : 0xFFFD);
        at += length;
    }
    return shown;
}

std::vector<std::string> HostArguments(int, char**)
{
    std::vector<std::string> arguments;
    int count = 0;
    const UniqueArguments wide(CommandLineToArgvW(GetCommandLineW(), &count));
    for (int i = 1; wide && i < count; ++i) {
        arguments.push_back(Utf8FromWide(wide.get()[i]));
    }
    return arguments;
}

std::FILE* OpenHostFile(const std::string& path, const char* mode)
{
    const WideString wide = Wide(path);
    return wide.empty() ? nullptr : _wfopen(wide.c_str(), WideText(mode).c_str());
}

namespace {

using UniqueFile = UniqueHandle<std::FILE*, std::fclose>;

// Read without a buffer of the stream's own, straight into the reader's blocks; once a read has
// come short at the end, the reader's next call, which asks whether there is more, is answered
// without reading again.
class StreamSource : public ByteSource {
public:
    explicit StreamSource(UniqueFile file) : file_(std::move(file)) { std::setvbuf(file_.get(), nullptr, _IONBF, 0); }

    std::size_t read(char* buffer, std::size_t size) override
    {
        if (ended_) {
            return 0;
        }
        const std::size_t count = std::fread(buffer, 1, size, file_.get());
        if (count == 0 && std::ferror(file_.get())) {
            throw InOutError(kHostReadFault);
        }
        ended_ = count < size && std::feof(file_.get());
        return count;
    }

private:
    UniqueFile file_;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<ByteSource> OpenHostFileToRead(const std::string& path)
{
    UniqueFile file(OpenHostFile(path, "rb"));
    if (!file) {
        return nullptr;
    }
    return std::make_unique<StreamSource>(std::move(file));
}

std::optional<std::string> ReplaceHostFile(const std::string& path, const std::string& bytes)
{
    const WideString target = Wide(path);
    if (target.empty()) {
        return SystemReason(ERROR_NO_UNICODE_TRANSLATION);
    }
    const std::size_t separator = target.find_last_of(L"\\/");
    const WideString folder = separator == WideString::npos ? WideString(L".") : target.substr(0, separator + 1);
    wchar_t name[MAX_PATH] = {};
    if (GetTempFileNameW(folder.c_str(), L"tlc", 0, name) == 0) {
        return SystemReason(GetLastError());
    }
    TemporaryFile temporary(name);
    {
        const HANDLE opened =
            CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            return SystemReason(GetLastError());
        }
        const UniqueKernelHandle file(opened);
        for (std::size_t at = 0; at < bytes.size();) {
            DWORD written = 0;
            const auto count = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 20));
            if (WriteFile(file.get(), bytes.data() + at, count, &written, nullptr) == FALSE) {
                return SystemReason(GetLastError());
            }
            if (written == 0) {
                return SystemReason(ERROR_DISK_FULL);
            }
            at += written;
        }
        if (FlushFileBuffers(file.get()) == FALSE) {
            return SystemReason(GetLastError());
        }
    }
    if (MoveFileExW(name, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == FALSE) {
        return SystemReason(GetLastError());
    }
    temporary.placed();
    return std::nullopt;
}

void WriteHostText(HostStream stream, const std::string& text)
{
    ConsoleText& console = ConsoleFor(stream);
    if (console.console()) {
        console.write(text);
    } else {
        std::fwrite(text.data(), 1, text.size(), stream == HostStream::Output ? stdout : stderr);
    }
}

void FlushHostText(HostStream stream)
{
    ConsoleFor(stream).flush();
    std::fflush(stream == HostStream::Output ? stdout : stderr);
}

bool HostFolderExists(const std::string& path)
{
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The same file whatever the path's spelling: by volume and file index, as the system keeps them.
// Opened without access, which neither blocks on a pipe nor needs a permission to read.
std::optional<HostFileId> IdentifyHostFile(const std::string& path)
{
    const UniqueKernelHandle file(OpenWithoutAccess(path));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || GetFileInformationByHandle(file.get(), &info) == FALSE) {
        return std::nullopt;
    }
    return HostFileId{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::string AbsoluteHostPath(const std::string& path)
{
    const WideString wide = Wide(path);
    const DWORD needed = wide.empty() ? 0 : GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    WideString buffer(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, buffer.data(), nullptr);
    if (length == 0 || length >= needed) {
        return path;
    }
    buffer.resize(length);
    // The working directory ends in a backslash only for a drive root; keep to that form.
    if (buffer.size() > 3 && buffer.back() == L'\\') {
        buffer.pop_back();
    }
    return Utf8FromWide(buffer);
}

std::string WindowsPathFor(const std::string& absoluteHostPath, const std::string&)
{
    return absoluteHostPath;
}

HostFileInfo InspectHostFile(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const WideString wide = Wide(path);
    if (!wide.empty() && GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data) != FALSE) {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return {HostFileInfo::Type::Folder, 0};
        }
        return {HostFileInfo::Type::File, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow};
    }
    // Wine lists a FIFO or a device of the host as a file but has no attributes for it (error
    // 87); opened, it is no file on a disk.
    const UniqueKernelHandle file(OpenWithoutAccess(path));
    const DWORD type = file ? GetFileType(file.get()) : FILE_TYPE_UNKNOWN;
    if (type == FILE_TYPE_PIPE) {
        return {HostFileInfo::Type::Fifo, 0};
    }
    if (type == FILE_TYPE_CHAR) {
        return {HostFileInfo::Type::Device, 0};
    }
    return {};
}

// A console opened from a command prompt holds the prompt's process too; one made for this
// program alone closes the moment it ends. With the output redirected nobody reads the console.
bool ConsoleClosesWithThisProcess()
{
    DWORD processes[2] = {};
    DWORD mode = 0;
    return GetConsoleProcessList(processes, 2) == 1 &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != FALSE &&
           GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

// Consoles before Windows 10 show colour sequences as text: colour only where the console accepts them.
bool StandardOutputTakesColour()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output == INVALID_HANDLE_VALUE || GetConsoleMode(output, &mode) == FALSE) {
        return false;
    }
    constexpr DWORD kVirtualTerminal = 0x0004;  // ENABLE_VIRTUAL_TERMINAL_PROCESSING
    return (mode & kVirtualTerminal) != 0 || SetConsoleMode(output, mode | kVirtualTerminal) != FALSE;
}

}  // namespace talvo::check
