/*
 * Creates a folder of its own for a test and removes it with its content afterwards. The
 * constructor tries numbered names until one is new, and the destructor walks the tree from the
 * bottom up. Removal ignores errors, so it never throws out of the destructor.
 */
#include "tests/win32/support/TempFolder.h"

#include <windows.h>

#include <stdexcept>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"

namespace talvo::testing {

namespace {

// The long-path form: the plain forms stop at MAX_PATH, and a test may leave folders deeper than
// that.
void RemoveTree(const WideString& folder)
{
    WIN32_FIND_DATAW data{};
    const HANDLE found = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (found != INVALID_HANDLE_VALUE) {
        const UniqueFind search(found);
        do {
            const WideString name = data.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const WideString path = folder + L"\\" + name;
            // DeleteFileW refuses a read-only file. The directory test below uses the attributes
            // from the listing, which this call does not change.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search.get(), &data) != FALSE);
    }
    // By now the search handle is closed, which would otherwise hold the folder, and its entries
    // have been dealt with, as a folder must be empty to go.
    RemoveDirectoryW(folder.c_str());
}

WideString LongPathForm(const std::string& path)
{
    return L"\\\\?\\" + WideName(path);
}

}  // namespace

TempFolder::TempFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH) {
        throw std::runtime_error("no temporary folder");
    }
    const std::string base =
        Utf8FromWide(WideView(temp, length)) + "talvo-test-" + std::to_string(GetCurrentProcessId()) + "-";
    // A name already taken, say by a second TempFolder in this process, leads to the next number;
    // another error throws, so the loop cannot run on.
    for (unsigned n = 0;; ++n) {
        path_ = base + std::to_string(n);
        if (CreateDirectoryW(WideName(path_).c_str(), nullptr) != FALSE) {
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
