#include "ui/EditLogControl.h"

#include "platform/win32/Utf16.h"

namespace talvo {

void EditLogControl::append(const std::string& text)
{
    const WideString wide = WideText(text);
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit_));
    SendMessageW(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
    SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
}

void EditLogControl::clear()
{
    SetWindowTextW(edit_, L"");
}

}  // namespace talvo
