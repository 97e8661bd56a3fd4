#include "tests/win32/support/TempFolder.h"

#include <windows.h>

#include <stdexcept>

#include "platform/win32/Win32Handles.h"

namespace talvo::testing {

namespace {

void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA data{};
    const HANDLE found = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (found != INVALID_HANDLE_VALUE) {
        const UniqueFind search(found);
        do {
            const std::string name = data.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string path = folder + "\\" + name;
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(path);
            } else {
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search.get(), &data) != FALSE);
    }
    RemoveDirectoryA(folder.c_str());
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
    // The long-path form, so that folders deeper than MAX_PATH go too.
    RemoveTree("\\\\?\\" + path_);
}

}  // namespace talvo::testing
