/*
 * Hands the thread's messages to dialog navigation or the window procedures, and carries a quit
 * request taken by a nested pump to the main loop through a shared flag and exit code.
 */
#include "ui/MessageLoop.h"

namespace talvo {

void MessageLoop::dispatch(HWND dialog, MSG& message)
{
    // Tab, Enter and Space between the controls, as in a dialog.
    if (dialog != nullptr && IsDialogMessageW(dialog, &message)) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void MessageLoop::pump(HWND dialog)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ending_ = true;
            exitCode_ = static_cast<int>(message.wParam);
            continue;
        }
        dispatch(dialog, message);
    }
}

void MessageLoop::holdEndRequest()
{
    MSG message;
    if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        ending_ = true;
        exitCode_ = static_cast<int>(message.wParam);
    }
}

int MessageLoop::run(HWND dialog)
{
    MSG message;
    // Tested before each wait, because a pump has already removed WM_QUIT and GetMessageW would
    // block instead of returning 0.
    while (!ending_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(message.wParam);
        }
        // GetMessageW failed, so there is no message to dispatch.
        if (got == -1) {
            return 1;
        }
        dispatch(dialog, message);
    }
    return exitCode_;
}

}  // namespace talvo
