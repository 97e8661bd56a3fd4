// Stands in for a program that the shell starts for a document: it records the command line it
// received, in UTF-8, in a file beside itself ("<program>.cmdline") and ends.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/UniqueHandle.h"
#include "platform/win32/Utf16.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) {
        return 1;
    }
    const talvo::WideString record = talvo::WideString(path, length) + L".cmdline";
    const talvo::WideString partial = record + L".part";
    {
        const std::string line = talvo::Utf8FromWide(GetCommandLineW());
        const talvo::UniqueHandle<FILE*, std::fclose> out(_wfopen(partial.c_str(), L"wb"));
        if (!out || std::fwrite(line.data(), 1, line.size(), out.get()) != line.size()) {
            return 1;
        }
    }
    // Renamed when complete, so that whoever waits for the record never reads half of it.
    return MoveFileExW(partial.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
