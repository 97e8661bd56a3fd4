#include "ui/TextExtent.h"

#include <stdexcept>

namespace talvo {

namespace {

class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window))
    {
        if (dc_ == nullptr) {
            throw std::runtime_error("Gerätekontext nicht verfügbar");
        }
    }
    ~WindowDc() { ReleaseDC(window_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Puts the device context's own object back, so the font can be deleted later.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace

SIZE TextExtent(HWND window, HFONT font, const std::string& text)
{
    const WindowDc dc(window);
    const SelectedObject selected(dc.get(), font);
    SIZE extent{};
    if (!GetTextExtentPoint32A(dc.get(), text.data(), static_cast<int>(text.size()), &extent)) {
        throw std::runtime_error("Textbreite konnte nicht ermittelt werden");
    }
    return extent;
}

}  // namespace talvo
