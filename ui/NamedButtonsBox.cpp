#include "ui/NamedButtonsBox.h"

#include "platform/UniqueHandle.h"

namespace talvo {

namespace {

using UniqueHook = UniqueHandle<HHOOK, UnhookWindowsHookEx>;

// The box being shown on this thread; a box shown from inside another box's message loop has its
// own hook and its own names.
thread_local std::initializer_list<ButtonName>* tNames = nullptr;

// The box is activated once its dialog is made and before it is first drawn: the names are set
// there, on the first dialog only.
LRESULT CALLBACK NameButtons(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code == HCBT_ACTIVATE && tNames != nullptr) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t className[8] = {};
        if (GetClassNameW(box, className, 8) != 0 && lstrcmpW(className, L"#32770") == 0) {
            for (const ButtonName& button : *tNames) {
                SetDlgItemTextW(box, button.command, button.name);
            }
            tNames = nullptr;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int ShowNamedButtonsBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type,
                        std::initializer_list<ButtonName> names)
{
    std::initializer_list<ButtonName>* const outer = tNames;
    tNames = &names;
    const UniqueHook hook(SetWindowsHookExW(WH_CBT, NameButtons, nullptr, GetCurrentThreadId()));
    const int pressed = MessageBoxW(owner, text, caption, type);
    tNames = outer;
    return pressed;
}

}  // namespace talvo
