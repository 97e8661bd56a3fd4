// The stand-in for Talvo's updater: records the package it was given, then shows the progress and
// completion windows whose titles the installer waits for.
#include <windows.h>

#include "StandinWindow.h"
#include "StartRecord.h"

namespace {

constexpr unsigned kWindowMilliseconds = 1500;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    using namespace talvo::standins;
    // The windows come even when the record cannot be written, so the installer's pacing is the
    // same; the exit code tells of the failure.
    const bool recorded = recordStart();
    const std::string package = currentStart().parameters;
    showWindowFor("Update Progress", "Talvo stand-in updater\r\nInstalling: " + package, kWindowMilliseconds);
    showWindowFor("Update Completed", "Talvo stand-in updater\r\nInstalled: " + package, kWindowMilliseconds);
    return recorded ? 0 : 1;
}
