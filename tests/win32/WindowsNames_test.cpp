/*
 * Runs the cases of WindowsNameCases() against Win32OsServices, once with its default file calls
 * and once with those of WindowsRefusals(). The runner owns a temporary folder, makes a case's
 * entries there with direct system calls, and hands out the services through start(). Entries are
 * made and inspected in the long-path form, so the set-up does not depend on the path handling
 * being tested.
 */
#include <windows.h>

#include <stdexcept>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/names/NameCaseTest.h"
#include "tests/win32/support/Files.h"
#include "tests/win32/support/TempFolder.h"
#include "tests/win32/support/WindowsRefusals.h"

namespace talvo::testing {
namespace {

// The long-path form, so that set-up reaches where the plain paths of the code under test do not.
WideString LongForm(const std::string& path)
{
    // The prefix switches off the system's clean-up of paths, so a trailing dot or space stays in
    // the name and MAX_PATH does not apply. It needs a full path with backslashes.
    return L"\\\\?\\" + WideName(path);
}

class Win32Runner : public NameRunner {
public:
    explicit Win32Runner(const Win32FileCalls& calls = {}) : os_(calls) {}
    std::string folder() override { return folder_.path(); }
    void make(const GivenEntry& entry, const std::string& path) override
    {
        const WideString wide = LongForm(path);
        // The folders on the way, which may exist already.
        for (std::size_t at = wide.find(L'\\', LongForm(folder()).size() + 1); at != WideString::npos;
             at = wide.find(L'\\', at + 1)) {
            // With the folder \\?\C:\T\x and the path \\?\C:\T\x\a\b.str, the search starts at
            // index 11, finds the backslash at 12 and creates ...\x\a. A failure here goes
            // unchecked, as a folder still missing makes the creation below throw.
            CreateDirectoryW(wide.substr(0, at).c_str(), nullptr);
        }
        if (entry.folder) {
            if (CreateDirectoryW(wide.c_str(), nullptr) == FALSE) {
                throw std::runtime_error("cannot create " + path);
            }
            return;
        }
        // CREATE_NEW fails on an existing file, so two entries that Windows takes for the same
        // name throw instead of overwriting each other.
        const HANDLE created =
            CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE) {
            throw std::runtime_error("cannot create " + path);
        }
        const UniqueKernelHandle file(created);
        DWORD written = 0;
        if (WriteFile(file.get(), entry.content.data(), static_cast<DWORD>(entry.content.size()), &written, nullptr) ==
            FALSE) {
            throw std::runtime_error("cannot create " + path);
        }
        const DWORD attributes =
            (entry.readOnly ? FILE_ATTRIBUTE_READONLY : 0) | (entry.hidden ? FILE_ATTRIBUTE_HIDDEN : 0);
        // Set after the content is written. The file is still open without sharing, but access to
        // attributes alone is not held up by that.
        if (attributes != 0) {
            SetFileAttributesW(wide.c_str(), attributes);
        }
    }
    OsServices& start() override { return os_; }
    bool isReadOnly(const std::string& path) override
    {
        const DWORD attributes = GetFileAttributesW(LongForm(path).c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would
        // count as read-only.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    }

private:
    TempFolder folder_;
    Win32OsServices os_;
};

// The same services with the file calls answering as Windows does where Wine does not.
class Win32RunnerUnderWindowsRefusals : public Win32Runner {
public:
    Win32RunnerUnderWindowsRefusals() : Win32Runner(WindowsRefusals()) {}
};

using Win32Names = NameCaseTest<Win32Runner>;
using Win32NamesUnderWindowsRefusals = NameCaseTest<Win32RunnerUnderWindowsRefusals>;

TEST_P(Win32Names, BehavesAsWindows)
{
    check();
}

TEST_P(Win32NamesUnderWindowsRefusals, BehavesAsWindows)
{
    check();
}

INSTANTIATE_TEST_SUITE_P(Table, Win32Names, ::testing::ValuesIn(WindowsNameCases()), NameCaseName);
INSTANTIATE_TEST_SUITE_P(Table, Win32NamesUnderWindowsRefusals, ::testing::ValuesIn(WindowsNameCases()), NameCaseName);

}  // namespace
}  // namespace talvo::testing
