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

private:
    HWND edit_ = nullptr;
};

}  // namespace talvo
