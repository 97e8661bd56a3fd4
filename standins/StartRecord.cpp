/*
 * Turns the way a process was started into one line of text and appends it to a log beside the
 * program. recordStart gathers the folder and the start data from the system; appendRecord formats
 * the line and writes it under a lock, and both turn exceptions into false. parseRecords splits
 * such text again, which gives back the same records as long as the first two fields hold no tab
 * and no field holds CR LF.
 */
#include "StartRecord.h"

#include <windows.h>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"

namespace talvo::standins {

namespace {

constexpr char kSeparator = '\t';
constexpr const char* kLineEnd = "\r\n";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string fileNamePart(const std::string& path)
{
    const auto slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string modulePath()
{
    WideString path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        // A result that fills the whole buffer means the path was cut off. Only a shorter one is
        // accepted; otherwise the buffer doubles, from 260 to 520 and so on, and the call is
        // repeated.
        if (length < path.size()) {
            path.resize(length);
            return Utf8FromWide(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string currentDirectory()
{
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) {
        return {};
    }
    WideString folder(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, folder.data());
    // The first call counts the terminating NUL, the second does not: for C:\Temp they give 8 and
    // 7. A second result of 8 or more means the folder changed to a longer one in between, and the
    // text is left empty.
    folder.resize(length < needed ? length : 0);
    return Utf8FromWide(folder);
}

// Another program may hold the file open without sharing it (an editor, a virus scanner): give it
// a moment instead of losing the record.
UniqueKernelHandle openForAppending(const std::string& name)
{
    const WideString path = WideName(name);
    // 100 tries with 20 ms after each wait about two seconds in all; an error other than a sharing
    // violation ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // FILE_APPEND_DATA without general write access sends each write to the file's end;
        // LockFileEx needs the read access.
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | FILE_APPEND_DATA,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return UniqueKernelHandle(file);
        }
        if (GetLastError() != ERROR_SHARING_VIOLATION) {
            break;
        }
        Sleep(20);
    }
    return UniqueKernelHandle();
}

}  // namespace

std::string parameterText(const std::string& commandLine)
{
    std::size_t position = 0;
    if (!commandLine.empty() && commandLine[0] == '"') {
        const auto closing = commandLine.find('"', 1);
        position = closing == std::string::npos ? commandLine.size() : closing + 1;
    }
    // Text glued to the closing quote still counts as the program name. In "C:\A b\x.exe"  /s the
    // scan stops right behind the quote, one blank is dropped, and the second blank stays in front
    // of /s.
    while (position < commandLine.size() && !isBlank(commandLine[position])) {
        ++position;
    }
    if (position < commandLine.size()) {
        ++position;
    }
    return commandLine.substr(position);
}

std::string formatRecord(const StartRecord& record)
{
    return record.program + kSeparator + record.workingFolder + kSeparator + record.parameters + kLineEnd;
}

std::vector<StartRecord> parseRecords(const std::string& text)
{
    std::vector<StartRecord> records;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        auto lineEnd = text.find(kLineEnd, lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = text.size();
        }
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;

        const auto first = line.find(kSeparator);
        const auto second = first == std::string::npos ? first : line.find(kSeparator, first + 1);
        if (second == std::string::npos) {
            continue;
        }
        // For a, b, c and d joined by tabs, the tabs at 1 and 3 split the line; the one at 5 stays
        // inside the third field.
        records.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return records;
}

std::string programFolder()
{
    const std::string path = modulePath();
    const auto slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

StartRecord currentStart()
{
    return {fileNamePart(modulePath()), currentDirectory(), parameterText(Utf8FromWide(GetCommandLineW()))};
}

bool appendRecord(const std::string& folder, const StartRecord& record) noexcept
{
    try {
        const std::string line = formatRecord(record);
        const UniqueKernelHandle file = openForAppending(folder + "\\" + kRecordFileName);
        if (!file) {
            return false;
        }
        // Appending alone is not atomic under Wine: the lock keeps lines of processes that start
        // at the same moment from overwriting each other.
        OVERLAPPED whole{};
        // The range starts at offset 0 and runs far past the present end, so it also covers the
        // bytes about to be appended.
        if (!LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
            return false;
        }
        DWORD written = 0;
        const BOOL ok = WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        UnlockFileEx(file.get(), 0, MAXDWORD, MAXDWORD, &whole);
        return ok && written == line.size();
    } catch (const std::exception&) {
        return false;
    }
}

bool recordStart() noexcept
{
    try {
        return appendRecord(programFolder(), currentStart());
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace talvo::standins
