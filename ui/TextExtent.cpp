#include "ui/TextExtent.h"

#include <stdexcept>

#include "platform/ScopeExit.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"

namespace talvo {

SIZE TextExtent(HWND window, HFONT font, const std::string& text)
{
    const UniqueWindowDc dc(GetDC(window), ReleaseWindowDc{window});
    if (!dc) {
        throw std::runtime_error("Gerätekontext nicht verfügbar");
    }
    // Puts the device context's own object back, so the font can be deleted later.
    const HGDIOBJ previous = SelectObject(dc.get(), font);
    const ScopeExit restore([&] { SelectObject(dc.get(), previous); });
    SIZE extent{};
    const WideString wide = WideText(text);
    if (!GetTextExtentPoint32W(dc.get(), wide.data(), static_cast<int>(wide.size()), &extent)) {
        throw std::runtime_error("Textbreite konnte nicht ermittelt werden");
    }
    return extent;
}

}  // namespace talvo
