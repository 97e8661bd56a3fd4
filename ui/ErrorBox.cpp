#include "ui/ErrorBox.h"

#include <vector>

#include "platform/DefaultErrorBox.h"

namespace talvo {

std::string ProcessApplicationTitle()
{
    // Long paths are possible, so the buffer grows until the name fits.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return ApplicationTitle(std::string(buffer.data(), length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

void ShowDefaultErrorBox(HWND owner, const std::string& applicationTitle, const std::exception_ptr& error) noexcept
{
    try {
        const std::string text = DefaultErrorBoxText(ErrorMessageOf(error));
        MessageBoxA(owner, text.c_str(), applicationTitle.c_str(), MB_OK | MB_ICONERROR);
    } catch (const std::exception&) {
        // Only a lack of memory gets here; the box then shows without the message.
        MessageBoxA(owner, "Fehler.", applicationTitle.c_str(), MB_OK | MB_ICONERROR);
    }
}

}  // namespace talvo
