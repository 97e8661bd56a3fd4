// The main window's box with Abbrechen, Wiederholen and Weiter on the real message box: its
// buttons carry these names; each, pressed from outside as a user's click arrives, gives its own
// answer, and Escape is Abbrechen.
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
    WPARAM button;  // 0: the Escape key, on the button that has the focus
    BoxAnswer answer;
};

// What the box held when it appeared: its three buttons and its text, then the press.
struct SeenBox {
    bool cancel = false;
    bool tryAgain = false;
    bool goOn = false;
    bool other = false;
    std::string names;  // of the three buttons, in that order
    std::string text;
};

std::string ItemText(HWND box, int item)
{
    WideString text(256, L'\0');
    text.resize(static_cast<std::size_t>(GetDlgItemTextW(box, item, text.data(), static_cast<int>(text.size()))));
    return Utf8FromWide(text);
}

void PressWhenShown(const char* caption, WPARAM button, SeenBox& seen)
{
    for (int waited = 0; waited < 10000; waited += 10) {
        HWND box = FindWindowW(L"#32770", WideText(caption).c_str());
        // The box is shown once its dialog is set up: before that, Wine's box still holds the
        // buttons it removes for the chosen set.
        if (box != nullptr && IsWindowVisible(box)) {
            seen.cancel = GetDlgItem(box, IDCANCEL) != nullptr;
            seen.tryAgain = GetDlgItem(box, IDTRYAGAIN) != nullptr;
            seen.goOn = GetDlgItem(box, IDCONTINUE) != nullptr;
            seen.other = GetDlgItem(box, IDABORT) != nullptr || GetDlgItem(box, IDIGNORE) != nullptr ||
                         GetDlgItem(box, IDRETRY) != nullptr;
            seen.names = ItemText(box, IDCANCEL) + "|" + ItemText(box, IDTRYAGAIN) + "|" + ItemText(box, IDCONTINUE);
            seen.text = ItemText(box, 0xFFFF);
            if (button != 0) {
                PostMessageW(box, WM_COMMAND, button, 0);
            } else {
                // Abbrechen is the default button, which has the focus when the box appears.
                PostMessageW(GetDlgItem(box, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
            }
            return;
        }
        Sleep(10);
    }
}

TEST(FormBoxes, CancelTryContinueBoxAnswersWithThePressedButton)
{
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    Win32OsServices os;
    MessageLoop loop;
    TFormTalvoInst form(os, loop, "Talvo");
    form.create(GetModuleHandleW(nullptr), nullptr);

    for (const Press& press :
         {Press{"Abbrechen", IDCANCEL, BoxAnswer::Cancel}, Press{"Wiederholen", IDTRYAGAIN, BoxAnswer::Retry},
          Press{"Weiter", IDCONTINUE, BoxAnswer::Continue}, Press{"Escape", 0, BoxAnswer::Cancel}}) {
        SCOPED_TRACE(press.name);
        SeenBox seen;
        std::thread presser(PressWhenShown, "Kastentest", press.button, std::ref(seen));
        const BoxAnswer answer =
            form.showCancelTryContinueBox("Diese Datei fehlt auf der CD:\nC:\\CD\\a.dat", "Kastentest");
        presser.join();
        EXPECT_EQ(answer, press.answer);
        EXPECT_TRUE(seen.cancel && seen.tryAgain && seen.goOn);
        EXPECT_FALSE(seen.other) << "none of the other sets' buttons";
        // As the text names them, whatever the system calls them (Wine: "Erneut versuchen").
        EXPECT_EQ(seen.names, "Abbrechen|&Wiederholen|&Weiter");
        EXPECT_EQ(seen.text, "Diese Datei fehlt auf der CD:\nC:\\CD\\a.dat");
    }
}

}  // namespace
}  // namespace talvo
