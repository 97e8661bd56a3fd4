#include "ui/EditLogControl.h"

namespace talvo {

void EditLogControl::append(const std::string& text)
{
    const auto end = static_cast<WPARAM>(GetWindowTextLengthA(edit_));
    SendMessageA(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageA(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(edit_, EM_SCROLLCARET, 0, 0);
}

void EditLogControl::clear()
{
    SetWindowTextA(edit_, "");
}

}  // namespace talvo
