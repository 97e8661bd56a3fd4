// A DLL named rstrtmgr.dll that a CD could carry beside the installer: it exports nothing and only
// records that it was loaded, appending the loading program's path to planted-loaded.txt in its
// own folder.
#include <windows.h>

#include <cwchar>
#include <iterator>

namespace {

void RecordLoading(HMODULE self)
{
    wchar_t record[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(self, record, MAX_PATH);
    wchar_t* name = length == 0 || length >= MAX_PATH ? nullptr : std::wcsrchr(record, L'\\');
    const wchar_t recordName[] = L"\\planted-loaded.txt";
    if (name == nullptr || static_cast<std::size_t>(name - record) + std::size(recordName) > MAX_PATH) {
        return;
    }
    std::wcscpy(name, recordName);
    wchar_t program[MAX_PATH] = {};
    const DWORD programLength = GetModuleFileNameW(nullptr, program, MAX_PATH);
    // Only kernel32 may be used here, under the loader's lock.
    const HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, program, programLength * sizeof(wchar_t), &written, nullptr);
    WriteFile(file, L"\r\n", 2 * sizeof(wchar_t), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) noexcept
{
    if (reason == DLL_PROCESS_ATTACH) {
        RecordLoading(instance);
    }
    return TRUE;
}
