// The stand-in for Talvo's add-on manager: records the package it was given and shows the window
// whose title the installer waits for.
#include <windows.h>

#include "StandinWindow.h"
#include "StartRecord.h"

namespace {

constexpr unsigned kWindowMilliseconds = 1500;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    using namespace talvo::standins;
    const bool recorded = recordStart();
    showWindowFor("Talvo Add-On-Installation",
                  "Talvo stand-in add-on manager\r\nInstalling: " + currentStart().parameters, kWindowMilliseconds);
    return recorded ? 0 : 1;
}
