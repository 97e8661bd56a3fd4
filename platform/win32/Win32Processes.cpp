#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "platform/win32/Win32OsServices.h"

namespace talvo {

std::int32_t Win32OsServices::launch(const std::string& file, const std::optional<std::string>& parameters,
                                     const std::string& workingFolder)
{
    const HINSTANCE result = ShellExecuteA(nullptr, "open", file.c_str(), parameters ? parameters->c_str() : nullptr,
                                           workingFolder.c_str(), SW_SHOWNORMAL);
    // Not a real instance: a number above 32 for a started program, an error number otherwise.
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(result));
}

bool Win32OsServices::windowExists(const std::string& title)
{
    return FindWindowA(nullptr, title.c_str()) != nullptr;
}

void Win32OsServices::sleep(unsigned milliseconds)
{
    Sleep(milliseconds);
}

}  // namespace talvo
