/*
 * Writes, reads, dates and lists files for the tests through the wide Win32 functions. Writing,
 * reading and dating go through Open, which turns a refused open into an exception with the
 * system's error number. Attributes and listings work on the path alone. Content passes as raw
 * bytes, with no translation of line ends.
 */
#include "tests/win32/support/Files.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"

namespace talvo::testing {

namespace {

// Sharing delete too: a program that puts a file in place with MoveFileW still holds it open for
// the rename when its new name appears, and an open that refused to share delete failed with 32.
UniqueKernelHandle Open(const std::string& path, DWORD access, DWORD disposition)
{
    const HANDLE file =
        CreateFileW(WideName(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open " + path + ": error " + std::to_string(GetLastError()));
    }
    return UniqueKernelHandle(file);
}

}  // namespace

void WriteTextFile(const std::string& path, const std::string& content)
{
    // CREATE_ALWAYS empties an existing file, but is refused when that file is hidden or
    // read-only, so attributes belong after the content.
    const UniqueKernelHandle file = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
    DWORD written = 0;
    if (WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) == FALSE ||
        written != content.size()) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string ReadTextFile(const std::string& path)
{
    const UniqueKernelHandle file = Open(path, GENERIC_READ, OPEN_EXISTING);
    std::string content;
    std::vector<char> buffer(65536);
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes. A file of 70000 bytes takes three
    // calls: 65536, 4464 and 0.
    while (ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) != FALSE && got > 0) {
        content.append(buffer.data(), got);
    }
    return content;
}

void AddAttributes(const std::string& path, DWORD attributes)
{
    // SetFileAttributesW replaces the whole set, so the present attributes are read and combined
    // with the new ones.
    if (SetFileAttributesW(WideName(path).c_str(), AttributesOf(path) | attributes) == FALSE) {
        throw std::runtime_error("cannot set attributes of " + path);
    }
}

DWORD AttributesOf(const std::string& path)
{
    // A missing path gives INVALID_FILE_ATTRIBUTES rather than an exception.
    return GetFileAttributesW(WideName(path).c_str());
}

void SetLastWriteYear(const std::string& path, WORD year)
{
    // The first of June is far enough from both ends of the year that no time-zone shift changes
    // the year. File times begin in 1601, so an earlier year throws below.
    SYSTEMTIME noon{};
    noon.wYear = year;
    noon.wMonth = 6;
    noon.wDay = 1;
    noon.wHour = 12;
    FILETIME local{};
    FILETIME utc{};
    if (SystemTimeToFileTime(&noon, &local) == FALSE || LocalFileTimeToFileTime(&local, &utc) == FALSE) {
        throw std::runtime_error("no file time for year " + std::to_string(year));
    }
    // This access is enough for SetFileTime and, unlike GENERIC_WRITE, is also granted on a
    // read-only file. The null arguments below leave the creation and access times alone.
    const UniqueKernelHandle file = Open(path, FILE_WRITE_ATTRIBUTES, OPEN_EXISTING);
    if (SetFileTime(file.get(), nullptr, nullptr, &utc) == FALSE) {
        throw std::runtime_error("cannot date " + path);
    }
}

std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW data{};
    const HANDLE found = FindFirstFileW(WideName(folder + "\\*").c_str(), &data);
    // A folder that cannot be listed gives the same empty result as one with nothing in it.
    if (found == INVALID_HANDLE_VALUE) {
        return names;
    }
    const UniqueFind search(found);
    do {
        const std::string name = Utf8FromWide(data.cFileName);
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    } while (FindNextFileW(found, &data) != FALSE);
    // The system's order depends on the file system. This one compares UTF-8 bytes, so "B" comes
    // before "a".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace talvo::testing
