#pragma once

#include <windows.h>

#include "handlers/LogView.h"

namespace talvo {

// A multi-line edit control as the control of a log.
class EditLogControl final : public LogControl {
public:
    // The control, once created; nothing is shown before.
    void setEdit(HWND edit);

    void append(const std::string& text) override;
    void clear() override;

    // Where the reader is in the log: the first line shown and the selection, held by the
    // characters they start at, since another width or font breaks the lines anew.
    struct Place {
        WPARAM firstShown;
        DWORD selectionStart;
        DWORD selectionEnd;
    };
    Place place() const;
    void returnTo(const Place& place);

private:
    HWND edit_ = nullptr;
};

}  // namespace talvo
