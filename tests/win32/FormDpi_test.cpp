// The main window on the real controls when Windows tells it of another DPI, as it does when the
// window is moved to a monitor of another scaling.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "handlers/FormLayout.h"
#include "platform/win32/Win32OsServices.h"
#include "ui/FormTalvoInstUnit.h"
#include "ui/MessageLoop.h"

namespace talvo {
namespace {

std::string Describe(const RECT& r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
           std::to_string(r.bottom - r.top);
}

std::string Describe(const Bounds& b)
{
    return Describe(RECT{b.left, b.top, b.left + b.width, b.top + b.height});
}

RECT PlaceInClient(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int FontHeight(HWND control)
{
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    if (handle == nullptr || GetObjectW(handle, sizeof font, &font) == 0) {
        return 0;
    }
    return font.lfHeight;
}

std::wstring TextOf(HWND control)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void ExpectLaidOutFor(HWND form, int dpi)
{
    RECT client{};
    GetClientRect(form, &client);
    for (const FormControlId id : kArrangedControls) {
        const HWND control = GetDlgItem(form, id);
        EXPECT_EQ(Describe(PlaceInClient(control)),
                  Describe(ArrangedBounds(id, ClientSize{client.right, client.bottom}, dpi)))
            << "control " << id << " at " << dpi;
        EXPECT_EQ(FontHeight(control), FormFontHeight(dpi)) << "control " << id << " at " << dpi;
    }
    EXPECT_EQ(FontHeight(GetDlgItem(form, kLabel1)), HeadingFontHeight(dpi)) << dpi;
}

// The window takes the suggested rectangle, whatever its own idea of its size, lays itself out
// and makes its fonts for the new DPI, and back again; the log keeps its text, the line the
// reader scrolled to and the selection, though the lines break anew.
TEST(FormDpi, ANewDpiTakesTheSuggestedRectangleAndKeepsTheReadersPlace)
{
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    Win32OsServices os;
    MessageLoop loop;
    TFormTalvoInst form(os, loop, "Talvo");
    form.create(GetModuleHandleW(nullptr), nullptr);
    const HWND memo = GetDlgItem(form.handle(), kMemo1);
    for (int i = 0; i < 150; ++i) {
        std::string line = "Zeile " + std::to_string(i) + ":";
        for (int word = 0; word < 30; ++word) {
            line += " Wort" + std::to_string(word);
        }
        form.logLine(line);
    }
    form.pump();
    const std::wstring text = TextOf(memo);
    // The selection first, since setting it scrolls it into view.
    SendMessageW(memo, EM_SETSEL, 1234, 1300);
    SendMessageW(memo, EM_LINESCROLL, 0, -1000);
    SendMessageW(memo, EM_LINESCROLL, 0, 40);
    const auto firstShown = static_cast<WPARAM>(
        SendMessageW(memo, EM_LINEINDEX, static_cast<WPARAM>(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0)), 0));
    ASSERT_GT(firstShown, 1300U);

    struct Change {
        int dpi;
        RECT suggested;
    };
    // Each rectangle larger than the window's smallest at its DPI, by another share each time, so
    // that the long lines break anew, and within the screen of the tests (1024 x 768), which
    // bounds a window's size.
    for (const Change& change : {Change{120, {5, 6, 5 + 1010, 6 + 560}}, Change{144, {30, 20, 30 + 1000, 20 + 700}},
                                 Change{96, {7, 8, 7 + 700, 8 + 420}}}) {
        SCOPED_TRACE(change.dpi);
        SendMessageW(form.handle(), WM_DPICHANGED, MAKEWPARAM(change.dpi, change.dpi),
                     reinterpret_cast<LPARAM>(&change.suggested));
        RECT outer{};
        GetWindowRect(form.handle(), &outer);
        EXPECT_EQ(Describe(outer), Describe(change.suggested));
        ExpectLaidOutFor(form.handle(), change.dpi);

        EXPECT_TRUE(TextOf(memo) == text);
        const auto firstLine = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
        EXPECT_EQ(firstLine, SendMessageW(memo, EM_LINEFROMCHAR, firstShown, 0));
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 1234U);
        EXPECT_EQ(end, 1300U);
    }
}

}  // namespace
}  // namespace talvo
