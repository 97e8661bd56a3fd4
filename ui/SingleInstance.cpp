#include "ui/SingleInstance.h"

#include <windows.h>

#include "ui/FormTalvoInstUnit.h"

namespace talvo {

namespace {

// A named mutex rather than a window search alone: two installers started at the same moment
// would both find no window yet. The name lies in the session's namespace, as the window does.
const wchar_t* const kClaimName = L"TalvoInstall.EinzigeInstanz";

// An installer that has just started has no window yet, one that has just closed its window still
// holds the claim for a moment.
constexpr DWORD kOtherInstallerWaitMs = 5000;
constexpr DWORD kPollMs = 100;

void BringToFront(HWND form)
{
    // The application window stands for the installer on the task bar and is the one minimised.
    HWND owner = GetWindow(form, GW_OWNER);
    HWND application = owner != nullptr ? owner : form;
    if (IsIconic(application)) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(application, WM_SYSCOMMAND, SC_RESTORE, 0, SMTO_NORMAL, kOtherInstallerWaitMs, &ignored);
    }
    // An open box or folder dialog comes first: the window under it takes no input.
    HWND front = GetLastActivePopup(application);
    if (front == nullptr || front == application || !IsWindowVisible(front)) {
        front = form;
    }
    SetForegroundWindow(front);
}

}  // namespace

SingleInstance::SingleInstance()
{
    for (DWORD waited = 0;; waited += kPollMs) {
        SetLastError(ERROR_SUCCESS);
        UniqueKernelHandle claim(CreateMutexW(nullptr, FALSE, kClaimName));
        // Without a mutex (no rights to the name) the installer starts as it always did.
        if (!claim || GetLastError() != ERROR_ALREADY_EXISTS) {
            claim_ = std::move(claim);
            return;
        }
        // Let go at once, so that the claim ends with the other installer.
        claim.reset();
        if (HWND form = TFormTalvoInst::findRunning(); form != nullptr) {
            first_ = false;
            BringToFront(form);
            return;
        }
        if (waited >= kOtherInstallerWaitMs) {
            first_ = false;
            return;
        }
        Sleep(kPollMs);
    }
}

}  // namespace talvo
