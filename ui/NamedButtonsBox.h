#pragma once

#include <windows.h>

#include <initializer_list>

namespace talvo {

// A button of a message box, by its command, and the name it is given.
struct ButtonName {
    int command;
    const wchar_t* name;
};

// MessageBoxW with the buttons named as the box's text names them: the system names them in its
// own language and words (Wine's German calls Wiederholen "Erneut versuchen"), and a text that
// says what "Weiter" does needs a button of that name.
int ShowNamedButtonsBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type,
                        std::initializer_list<ButtonName> names);

}  // namespace talvo
