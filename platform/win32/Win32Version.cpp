#include <windows.h>

#include <string>

#include "platform/win32/Win32OsServices.h"

namespace talvo {

namespace {

using GetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

}  // namespace

// GetVersionEx answers with what the program's manifest and a compatibility setting make Windows
// pretend; the kernel's own call tells the version that really runs, which is what support needs.
// ntdll is loaded in every process, so nothing is loaded from the CD's folder for it.
std::string Win32OsServices::windowsVersion()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto getVersion =
        ntdll != nullptr
            ? reinterpret_cast<GetVersionFunction>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
            : nullptr;
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (getVersion == nullptr || getVersion(&info) != 0) {
        return {};
    }
    return std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + "." +
           std::to_string(info.dwBuildNumber);
}

}  // namespace talvo
