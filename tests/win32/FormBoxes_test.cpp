// The main window's box with Abbrechen, Wiederholen and Ignorieren on the real message box: each
// button, pressed from outside as a user's click arrives, gives its own answer.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32OsServices.h"
#include "ui/FormTalvoInstUnit.h"
#include "ui/MessageLoop.h"

namespace talvo {
namespace {

struct Press {
    const char* name;
    WPARAM button;
    BoxAnswer answer;
};

// What the box held when it appeared: its three buttons and its text, then the press.
struct SeenBox {
    bool abort = false;
    bool retry = false;
    bool ignore = false;
    bool cancel = false;
    std::string text;
};

void PressWhenShown(const char* caption, WPARAM button, SeenBox& seen)
{
    for (int waited = 0; waited < 10000; waited += 10) {
        HWND box = FindWindowW(L"#32770", WideText(caption).c_str());
        // The box is shown once its dialog is set up: before that, Wine's box still holds the
        // buttons it removes for the chosen set.
        if (box != nullptr && IsWindowVisible(box)) {
            seen.abort = GetDlgItem(box, IDABORT) != nullptr;
            seen.retry = GetDlgItem(box, IDRETRY) != nullptr;
            seen.ignore = GetDlgItem(box, IDIGNORE) != nullptr;
            seen.cancel = GetDlgItem(box, IDCANCEL) != nullptr;
            WideString text(256, L'\0');
            text.resize(
                static_cast<std::size_t>(GetDlgItemTextW(box, 0xFFFF, text.data(), static_cast<int>(text.size()))));
            seen.text = Utf8FromWide(text);
            PostMessageW(box, WM_COMMAND, button, 0);
            return;
        }
        Sleep(10);
    }
}

TEST(FormBoxes, AbortRetryIgnoreBoxAnswersWithThePressedButton)
{
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    Win32OsServices os;
    MessageLoop loop;
    TFormTalvoInst form(os, loop, "Talvo");
    form.create(GetModuleHandleW(nullptr), nullptr);

    for (const Press& press :
         {Press{"Abbrechen", IDABORT, BoxAnswer::Cancel}, Press{"Wiederholen", IDRETRY, BoxAnswer::Retry},
          Press{"Ignorieren", IDIGNORE, BoxAnswer::Continue}}) {
        SCOPED_TRACE(press.name);
        SeenBox seen;
        std::thread presser(PressWhenShown, "Kastentest", press.button, std::ref(seen));
        const BoxAnswer answer =
            form.showCancelTryContinueBox("Diese Datei fehlt auf der CD:\nC:\\CD\\a.dat", "Kastentest");
        presser.join();
        EXPECT_EQ(answer, press.answer);
        EXPECT_TRUE(seen.abort && seen.retry && seen.ignore);
        EXPECT_FALSE(seen.cancel) << "no fourth button";
        EXPECT_EQ(seen.text, "Diese Datei fehlt auf der CD:\nC:\\CD\\a.dat");
    }
}

}  // namespace
}  // namespace talvo
