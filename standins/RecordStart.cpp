// The stand-in for Talvo's main program, for the update programs that a CD names, and for the
// editors that the shell opens documents with: each only records how it was started.
#include <windows.h>

#include "StartRecord.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return talvo::standins::recordStart() ? 0 : 1;
}
