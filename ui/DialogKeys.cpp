#include "ui/DialogKeys.h"

namespace talvo {

namespace {

// The control's own procedure is kept in its user data, which the standard controls leave to the
// program. Nothing here can throw.
LRESULT CALLBACK NavigableControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_USERDATA));
    const LRESULT result = CallWindowProcW(own, control, message, wParam, lParam);
    if (message == WM_GETDLGCODE) {
        return result & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    }
    return result;
}

}  // namespace

void LeaveDialogKeysToNavigation(HWND control)
{
    const LONG_PTR own = GetWindowLongPtrW(control, GWLP_WNDPROC);
    SetWindowLongPtrW(control, GWLP_USERDATA, own);
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NavigableControlProc));
}

}  // namespace talvo
