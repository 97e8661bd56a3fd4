#include "ui/NamedButtonsBox.h"

#include "platform/UniqueHandle.h"

namespace talvo {

namespace {

using UniqueHook = UniqueHandle<HHOOK, UnhookWindowsHookEx>;

// The names for the box being shown. Every box of the program is shown on the window's one thread;
// a box shown from inside another box's message loop puts its own names in their place meanwhile.
std::initializer_list<ButtonName>* gNames = nullptr;

// The box is activated once its dialog is made and before it is first drawn: the names are set
// there, on the first dialog only.
LRESULT CALLBACK NameButtons(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code == HCBT_ACTIVATE && gNames != nullptr) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t className[8] = {};
        if (GetClassNameW(box, className, 8) != 0 && lstrcmpW(className, L"#32770") == 0) {
            for (const ButtonName& button : *gNames) {
                SetDlgItemTextW(box, button.command, button.name);
            }
            gNames = nullptr;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int ShowNamedButtonsBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type,
                        std::initializer_list<ButtonName> names)
{
    std::initializer_list<ButtonName>* const outer = gNames;
    gNames = &names;
    const UniqueHook hook(SetWindowsHookExW(WH_CBT, NameButtons, nullptr, GetCurrentThreadId()));
    const int pressed = MessageBoxW(owner, text, caption, type);
    gNames = outer;
    return pressed;
}

}  // namespace talvo
