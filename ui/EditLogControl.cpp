#include "ui/EditLogControl.h"

#include "platform/win32/Utf16.h"

namespace talvo {

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// Breaks the log's long lines between words, as the edit control's own rule does for these texts.
// Wine's own rule finds the breaks of the whole text again after every change, so each append of
// a wrapping line cost time in proportion to the whole log (a second and more for a log of
// thousands of long lines); this one looks at the line being wrapped only.
int CALLBACK BreakAtBlanks(LPWSTR text, int position, int length, int action) noexcept
{
    switch (action) {
    case WB_ISDELIMITER: return position < length && IsBlank(text[position]) ? TRUE : FALSE;
    case WB_LEFT:
        // The start of the word before the position.
        if (position > 0) {
            --position;
        }
        while (position > 0 && !(IsBlank(text[position - 1]) && !IsBlank(text[position]))) {
            --position;
        }
        return position;
    case WB_RIGHT:
        // The start of the word after the position.
        while (position < length && !IsBlank(text[position])) {
            ++position;
        }
        while (position < length && IsBlank(text[position])) {
            ++position;
        }
        return position;
    default: return 0;
    }
}

}  // namespace

void EditLogControl::setEdit(HWND edit)
{
    edit_ = edit;
    SendMessageW(edit_, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&BreakAtBlanks));
}

void EditLogControl::append(const std::string& text)
{
    const WideString wide = WideText(text);
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit_));
    SendMessageW(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
    SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
}

EditLogControl::Place EditLogControl::place() const
{
    Place place{};
    const LRESULT firstLine = SendMessageW(edit_, EM_GETFIRSTVISIBLELINE, 0, 0);
    place.firstShown = static_cast<WPARAM>(SendMessageW(edit_, EM_LINEINDEX, static_cast<WPARAM>(firstLine), 0));
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&place.selectionStart),
                 reinterpret_cast<LPARAM>(&place.selectionEnd));
    return place;
}

// The selection first: setting it may scroll the caret into view.
void EditLogControl::returnTo(const Place& place)
{
    SendMessageW(edit_, EM_SETSEL, place.selectionStart, static_cast<LPARAM>(place.selectionEnd));
    const LRESULT wanted = SendMessageW(edit_, EM_LINEFROMCHAR, place.firstShown, 0);
    const LRESULT shown = SendMessageW(edit_, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(edit_, EM_LINESCROLL, 0, wanted - shown);
}

void EditLogControl::clear()
{
    SetWindowTextW(edit_, L"");
}

}  // namespace talvo
