// Registers the file types for the installation folder given as the only argument, on the real
// registry, so that a test can inspect the result from outside with the system's own tools.
#include <cstdio>
#include <stdexcept>

#include "platform/win32/Win32OsServices.h"
#include "registration/FileTypes.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: register_file_types <installation folder>\n");
        return 2;
    }
    try {
        talvo::Win32OsServices os;
        talvo::RegisterFileTypes(os, argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
