// Stands in for a program that the shell starts for a document: it records the command line it
// received in a file beside itself ("<program>.cmdline") and ends.
#include <windows.h>

#include <fstream>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) {
        return 1;
    }
    const std::string record = std::string(path, length) + ".cmdline";
    const std::string partial = record + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << GetCommandLineA();
        if (!out) {
            return 1;
        }
    }
    // Renamed when complete, so that whoever waits for the record never reads half of it.
    return MoveFileExA(partial.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
