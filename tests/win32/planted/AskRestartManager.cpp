// The installer's check for the programs that hold a file, in a program without the installer's
// limit of the DLL search to the system folder: whatever DLL the check loads, it loads itself.
//   ask_restart_manager PATH   prints how many programs the Restart Manager names for the file
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32OsServices.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: ask_restart_manager PATH\n", stderr);
        return 2;
    }
    talvo::Win32OsServices os;
    const std::vector<std::string> programs = os.programsUsing({talvo::Utf8FromWide(argv[1])});
    std::printf("%u programs\n", static_cast<unsigned>(programs.size()));
    return 0;
}
