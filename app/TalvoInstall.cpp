#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "platform/ScopeExit.h"
#include "platform/win32/Win32OsServices.h"
#include "ui/ApplicationWindow.h"
#include "ui/ErrorBox.h"
#include "ui/FormTalvoInstUnit.h"
#include "ui/MessageLoop.h"
#include "ui/SingleInstance.h"

namespace {

// An installer started from a copied CD folder must not load a DLL planted beside it, so DLLs are
// looked for in the system folder only. Windows before the 2011 loader update lacks the function;
// the program then starts all the same.
void LimitDllSearchToSystemFolder()
{
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) {
        return;
    }
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories != nullptr) {
        setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
}

// The common controls are loaded only after the DLL search is limited, which is why they are not
// in the import table; the manifest makes this version 6.
void InitialiseCommonControls()
{
    using InitCommonControlsExFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    if (controls == nullptr) {
        return;
    }
    const auto initCommonControlsEx = reinterpret_cast<InitCommonControlsExFunction>(
        reinterpret_cast<void*>(GetProcAddress(controls, "InitCommonControlsEx")));
    if (initCommonControlsEx != nullptr) {
        INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
        initCommonControlsEx(&classes);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    LimitDllSearchToSystemFolder();
    const talvo::SingleInstance instanceClaim;
    if (!instanceClaim.first()) {
        return 0;
    }
    InitialiseCommonControls();
    // The shell's folder dialog uses COM on the thread that shows it: the user-interface thread, as
    // a single-threaded apartment for the program's lifetime.
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const talvo::ScopeExit leaveApartment([apartment] {
        if (SUCCEEDED(apartment)) {
            CoUninitialize();
        }
    });

    const std::string title = talvo::ProcessApplicationTitle();
    try {
        talvo::Win32OsServices os;
        talvo::MessageLoop loop;
        talvo::ApplicationWindow application(instance, title);
        talvo::TFormTalvoInst form(os, loop, title);
        form.create(instance, application.handle());
        application.setMainWindow(form.handle());
        os.setMessageWaitObserver(&form);
        // The task bar button is up while FormShow runs, so that an error box shown there can be
        // found from the task bar.
        application.show();
        form.show();
        return loop.run(form.handle());
    } catch (...) {
        talvo::ShowDefaultErrorBox(nullptr, title, std::current_exception());
        return 1;
    }
}
