#include "ui/ErrorBox.h"

#include <vector>

#include "platform/DefaultErrorBox.h"
#include "platform/win32/Utf16.h"

namespace talvo {

std::string ProcessApplicationTitle()
{
    // Long paths are possible, so the buffer grows until the name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return ApplicationTitle(Utf8FromWide(WideView(buffer.data(), length)));
        }
        buffer.resize(buffer.size() * 2);
    }
}

void ShowDefaultErrorBox(HWND owner, const std::string& applicationTitle, const std::exception_ptr& error) noexcept
{
    try {
        const WideString text = WideText(DefaultErrorBoxText(ErrorMessageOf(error)));
        MessageBoxW(owner, text.c_str(), WideText(applicationTitle).c_str(), MB_OK | MB_ICONERROR);
    } catch (const std::exception&) {
        // Only a lack of memory gets here; the box then shows without the message or title.
        MessageBoxW(owner, L"Fehler.", nullptr, MB_OK | MB_ICONERROR);
    }
}

}  // namespace talvo
