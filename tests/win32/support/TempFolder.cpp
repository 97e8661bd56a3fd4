#include "tests/win32/support/TempFolder.h"

#include <windows.h>

#include <stdexcept>

#include "platform/win32/Win32Handles.h"

namespace talvo::testing {

namespace {

// Wide functions and the long-path form: the ANSI functions stop at MAX_PATH, and a test may
// leave folders deeper than that.
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data{};
    const HANDLE found = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (found != INVALID_HANDLE_VALUE) {
        const UniqueFind search(found);
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search.get(), &data) != FALSE);
    }
    RemoveDirectoryW(folder.c_str());
}

std::wstring LongPathForm(const std::string& path)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return L"\\\\?\\" + wide;
}

}  // namespace

TempFolder::TempFolder()
{
    char temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length > MAX_PATH) {
        throw std::runtime_error("no temporary folder");
    }
    const std::string base = std::string(temp, length) + "talvo-test-" + std::to_string(GetCurrentProcessId()) + "-";
    for (unsigned n = 0;; ++n) {
        path_ = base + std::to_string(n);
        if (CreateDirectoryA(path_.c_str(), nullptr) != FALSE) {
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            throw std::runtime_error("cannot create " + path_);
        }
    }
}

TempFolder::~TempFolder()
{
    RemoveTree(LongPathForm(path_));
}

}  // namespace talvo::testing
