#include "tools/talvocheck/Host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/OsServices.h"
#include "platform/PlatformErrors.h"
#include "platform/UniqueHandle.h"
#include "platform/Utf8.h"

namespace talvo::check {

namespace {

using UniqueDir = UniqueHandle<DIR*, closedir>;
using UniqueFile = UniqueHandle<std::FILE*, std::fclose>;
using UniqueDescriptor = UniqueHandle<int, close, -1>;

// Each read fills the reader's block as far as the file goes; once a read has met the end, the
// reader's next call, which asks whether there is more, is answered without reading again.
class DescriptorSource : public ByteSource {
public:
    explicit DescriptorSource(UniqueDescriptor file) : file_(std::move(file)) {}

    std::size_t read(char* buffer, std::size_t size) override
    {
        std::size_t total = 0;
        while (!ended_ && total < size) {
            const ssize_t got = ::read(file_.get(), buffer + total, size - total);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                // What came before the fault is the reader's; the next call reports it.
                if (total == 0) {
                    throw InOutError(kHostReadFault);
                }
                break;
            }
            ended_ = got == 0;
            total += static_cast<std::size_t>(got);
        }
        return total;
    }

private:
    UniqueDescriptor file_;
    bool ended_ = false;
};

// The range that the byte after a lead byte must fall in, from Unicode's table of well-formed
// UTF-8 byte sequences: the other ranges would give overlong forms, surrogate halves or codes
// beyond U+10FFFF.
std::pair<unsigned char, unsigned char> SecondByteRange(unsigned char lead)
{
    switch (lead) {
    case 0xE0: return {0xA0, 0xBF};
    case 0xED: return {0x80, 0x9F};
    case 0xF0: return {0x90, 0xBF};
    case 0xF4: return {0x80, 0x8F};
    default: return {0x80, 0xBF};
    }
}

// One character of a host name as Wine 8 converts Unix names for TalvoCheck.exe, measured on
// names that are no UTF-8: a byte that can begin no character is one U+FFFD; a sequence whose
// second byte is out of its range is one U+FFFD for both bytes; one cut by a byte that continues
// nothing is one U+FFFD for what came before that byte; and one that the name ends inside is one
// U+FFFD for the rest of the name. `at` moves past the bytes read.
char32_t DecodeAsWineDoes(const std::string& name, std::size_t& at)
{
    constexpr char32_t kReplacement = 0xFFFD;
    const auto lead = static_cast<unsigned char>(name[at]);
    const std::size_t length = Utf8SequenceLength(name[at]);
    ++at;
    if (length == 1) {
        return lead;
    }
    if (length == 0) {
        return kReplacement;
    }
    if (name.size() - at < length - 1) {
        at = name.size();
        return kReplacement;
    }
    const auto continues = [&](std::size_t offset) {
        return (static_cast<unsigned char>(name[offset]) & 0xC0) == 0x80;
    };
    const auto [low, high] = SecondByteRange(lead);
    char32_t code = lead & (0x7Fu >> length);
    for (std::size_t taken = 1; taken < length; ++taken) {
        if (!continues(at)) {
            return kReplacement;
        }
        const auto byte = static_cast<unsigned char>(name[at++]);
        if (taken == 1 && (byte < low || byte > high)) {
            return kReplacement;
        }
        code = (code << 6) | (byte & 0x3Fu);
    }
    return code;
}

// A temporary file that goes again unless it has taken its target's place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!placed_) {
            unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }
    void placed() { placed_ = true; }

private:
    std::string path_;
    bool placed_ = false;
};

// The permissions a new file gets, or those of the file it replaces.
mode_t ModeFor(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return info.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::FILE* StreamOf(HostStream stream)
{
    return stream == HostStream::Output ? stdout : stderr;
}

}  // namespace

const char* const kHostSeparators = "/";

std::optional<std::vector<HostEntry>> ListHostFolder(const std::string& folder)
{
    std::vector<HostEntry> entries;
    const UniqueDir dir(opendir(folder.c_str()));
    if (!dir) {
        return std::nullopt;
    }
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = JoinHostPath(folder, name);
        struct stat info {};
        const bool known = stat(path.c_str(), &info) == 0;
        const bool directory = known && S_ISDIR(info.st_mode);
        // Wine shows a file that nobody may write to as read-only, as a file from a CD is.
        const bool readOnly = known && !directory && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        struct stat own {};
        const bool link = entry->d_type == DT_LNK ||
                          (entry->d_type == DT_UNKNOWN && lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode));
        const bool noFile = !known || (!directory && !S_ISREG(info.st_mode));
        const std::uint64_t size = noFile || directory ? 0 : static_cast<std::uint64_t>(info.st_size);
        entries.push_back({name, directory, readOnly, false, link, noFile, size});
    }
    // Directory order differs between file systems; the report must not.
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
    return entries;
}

std::string JoinHostPath(const std::string& folder, const std::string& name)
{
    // A folder that ends in a slash gets no second one: "/" and "a" give "/a", "/cd" and "a" give
    // "/cd/a".
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::optional<std::string> HostNameAsUtf8(const std::string& name)
{
    for (std::size_t at = 0; at < name.size();) {
        const std::optional<Utf8Character> character = DecodeUtf8(name, at);
        if (!character) {
            return std::nullopt;
        }
        at += character->length;
    }
    return name;
}

std::string HostNameShown(const std::string& name)
{
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        AppendUtf8(shown, DecodeAsWineDoes(name, at));
    }
    return shown;
}

std::vector<std::string> HostArguments(int argc, char** argv)
{
    // With argc at 0 there is no program name to skip, and both ends of the range are argv.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::FILE* OpenHostFile(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

std::unique_ptr<ByteSource> OpenHostFileToRead(const std::string& path)
{
    UniqueDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        return nullptr;
    }
    return std::make_unique<DescriptorSource>(std::move(file));
}

std::optional<std::string> ReplaceHostFile(const std::string& path, const std::string& bytes)
{
    const std::size_t slash = path.rfind('/');
    std::string pattern =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".talvocheck-XXXXXX";
    const mode_t mode = ModeFor(path);
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        return std::string(std::strerror(errno));
    }
    TemporaryFile temporary(pattern);
    UniqueFile file(fdopen(descriptor, "wb"));
    if (!file) {
        const int error = errno;
        close(descriptor);
        return std::string(std::strerror(error));
    }
    // A full disk may show only when the last buffer goes out, or when the file system writes it.
    if (fchmod(descriptor, mode) != 0 || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0 || fsync(descriptor) != 0) {
        return std::string(std::strerror(errno));
    }
    // Written and on the disk: closing it can lose nothing more.
    file.reset();
    if (rename(temporary.path().c_str(), path.c_str()) != 0) {
        return std::string(std::strerror(errno));
    }
    temporary.placed();
    return std::nullopt;
}

void WriteHostText(HostStream stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), StreamOf(stream));
}

void FlushHostText(HostStream stream)
{
    std::fflush(StreamOf(stream));
}

bool HostFolderExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<HostFileId> IdentifyHostFile(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // An inode number is unique only within its file system, hence the device beside it.
    return HostFileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::string AbsoluteHostPath(const std::string& path)
{
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    std::string cwd(4096, '\0');
    if (getcwd(cwd.data(), cwd.size()) == nullptr) {
        return path;
    }
    // getcwd ends the path with a NUL inside the larger buffer; the rest must go before a name is
    // joined on. Dots stay unresolved: "../cd" in "/home" becomes "/home/../cd".
    cwd.resize(cwd.find('\0'));
    return JoinHostPath(cwd, path);
}

std::string WindowsPathFor(const std::string&, const std::string& standIn)
{
    return standIn;
}

HostFileInfo InspectHostFile(const std::string& path)
{
    using Type = HostFileInfo::Type;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // Kept at once, because the lstat below may overwrite errno.
        const int error = errno;
        struct stat own {};
        if (lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
            // The link exists but its target could not be reached: ELOOP means going round in
            // links, any other error counts as broken.
            return {error == ELOOP ? Type::LinkLoop : Type::BrokenLink, 0};
        }
        return {};
    }
    const Type type = S_ISREG(info.st_mode)                            ? Type::File
                      : S_ISDIR(info.st_mode)                          ? Type::Folder
                      : S_ISFIFO(info.st_mode)                         ? Type::Fifo
                      : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? Type::Device
                                                                       : Type::Other;
    return {type, static_cast<std::uint64_t>(info.st_size)};
}

// A terminal here belongs to a shell, which stays open.
bool ConsoleClosesWithThisProcess()
{
    return false;
}

bool StandardOutputTakesColour()
{
    return isatty(STDOUT_FILENO) == 1;
}

}  // namespace talvo::check
