// console_screen OUTPUT PROGRAM [ARGUMENTS...]: runs PROGRAM on a console of its own, as a
// command prompt would, and writes what its screen then shows to OUTPUT, in UTF-8, one row to a
// line with the trailing blanks dropped. Exits with PROGRAM's exit status (125 when it cannot be
// run). What a console shows is what a person reads: its code page, not the bytes written, decides.
#include <windows.h>

#include <string>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"

namespace {

using talvo::UniqueKernelHandle;

constexpr int kCannotRun = 125;

// The handle owner's empty value is null; CreateFileW fails with another.
HANDLE Opened(HANDLE handle)
{
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

std::wstring Quoted(const std::wstring& argument)
{
    return L"\"" + argument + L"\"";
}

bool WriteWhole(const wchar_t* path, const std::string& bytes)
{
    const UniqueKernelHandle file(
        Opened(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
    DWORD written = 0;
    return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != FALSE &&
           written == bytes.size();
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        return kCannotRun;
    }
    // A console of this program's own, wide enough that no line of the report wraps.
    FreeConsole();
    if (AllocConsole() == FALSE) {
        return kCannotRun;
    }
    const UniqueKernelHandle screen(
        Opened(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr)));
    if (!screen || SetConsoleScreenBufferSize(screen.get(), COORD{400, 500}) == FALSE) {
        return kCannotRun;
    }

    std::wstring command;
    for (int i = 2; i < argc; ++i) {
        command += (i > 2 ? L" " : L"") + Quoted(argv[i]);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) ==
        FALSE) {
        return kCannotRun;
    }
    const UniqueKernelHandle child(process.hProcess);
    const UniqueKernelHandle thread(process.hThread);
    DWORD status = kCannotRun;
    if (WaitForSingleObject(child.get(), 120000) != WAIT_OBJECT_0 ||
        GetExitCodeProcess(child.get(), &status) == FALSE) {
        return kCannotRun;
    }

    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(screen.get(), &info) == FALSE) {
        return kCannotRun;
    }
    std::wstring shown;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen.get(), line.data(), static_cast<DWORD>(line.size()), COORD{0, row}, &read);
        line.resize(read);
        line.erase(line.find_last_not_of(L' ') + 1);
        shown += line + L"\n";
    }
    return WriteWhole(argv[1], talvo::Utf8FromWide(talvo::WideView(shown.data(), shown.size())))
               ? static_cast<int>(status)
               : kCannotRun;
}
