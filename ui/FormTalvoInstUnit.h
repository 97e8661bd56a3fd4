#pragma once

#include <windows.h>

#include <string>

#include "handlers/FormLayout.h"
#include "handlers/LogView.h"
#include "platform/OsServices.h"
#include "platform/WindowOperations.h"
#include "platform/win32/MessageWaitObserver.h"
#include "platform/win32/Win32Handles.h"
#include "ui/EditLogControl.h"
#include "ui/FBrowse.h"
#include "ui/MessageLoop.h"
#include "ui/WindowBase.h"

namespace talvo {

struct RunResult;

// The installer's one window: the log, the progress bar and the three buttons, built from the
// standard Win32 controls so that screen readers and tests can read them.
class TFormTalvoInst : public WindowBase<TFormTalvoInst>, public WindowOperations, public MessageWaitObserver {
public:
    TFormTalvoInst(OsServices& os, MessageLoop& loop, std::string applicationTitle);
    ~TFormTalvoInst() override;

    // Creates the window and its controls at their designed places for the DPI of the monitor it
    // is made on, not yet shown. `owner` is the application window, which stands for it on the
    // task bar and is minimised in its place.
    void create(HINSTANCE instance, HWND owner);
    // Runs FormShow (an error there is shown first), then centres the window on the screen and
    // shows it.
    void show();
    // The main window of an installer of this session, this one's or another's; null when none.
    static HWND findRunning() noexcept;

    void logLine(const std::string& text) override;
    void clearLog() override;
    void setProgressMax(int maximum) override;
    void setProgressPosition(int position) override;
    void stepProgress() override;
    void enableStart(bool enabled) override;
    void enableClose(bool enabled) override;
    void showErrorBox(const std::string& text, const std::string& caption) override;
    BoxAnswer showRetryBox(const std::string& text, const std::string& caption) override;
    BoxAnswer showCancelTryContinueBox(const std::string& text, const std::string& caption) override;
    void pump() override;
    void answerSentMessages() override;
    bool endRequested() override { return endAnnounced_; }

    // While the operating-system services let the thread answer sent messages during a run.
    void messageWaitBegins() noexcept override;
    void messageWaitEnds() noexcept override;

private:
    friend class WindowBase<TFormTalvoInst>;
    class RunScope;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(WPARAM wParam, LPARAM lParam);
    void onSize(WPARAM kind, LPARAM size);
    void onActivate(WPARAM state);
    bool onSetCursor(LPARAM hitTestAndMessage);
    LRESULT onCtlColorStatic(HDC dc);
    bool onSysCommand(WPARAM command);
    void onGetMinMaxInfo(MINMAXINFO& limits);
    void onDpiChanged(WPARAM dpis, const RECT& suggested);
    void onClose();

    HWND createControl(DWORD exStyle, const wchar_t* className, const char* text, DWORD style, FormControlId id,
                       HFONT font);
    void pressButton(int id, HWND control);
    void pressFocusedButton();
    void arrange(int clientWidth, int clientHeight);
    void arrangeInClient();
    void takeDpi(int dpi);
    void makeFonts();
    SIZE designedOuterSize() const;
    void resizeToDesign();
    void centreOnScreen();
    HWND focusTarget(HWND wanted) const;
    void restoreFocus();
    void focusAfterRun(HWND wanted);
    void refreshCursor();
    void flushLog() noexcept;
    void autoSizeLabel1();
    // The program ends after this run, as the user asked during it.
    void endAfterRun(const RunResult& result);

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    OsServices& os_;
    MessageLoop& loop_;
    UniqueFont formFont_;
    UniqueFont labelFont_;
    // The DPI the window is laid out and its fonts made for.
    int dpi_ = kDesignDpi;
    HWND lastFocus_ = nullptr;
    // Memo1's text, shown (flushLog) before the thread next handles a message and when a handler
    // ends.
    EditLogControl memo1Log_;
    LogView log_{memo1Log_};
    int runs_ = 0;
    bool waiting_ = false;
    bool endAnnounced_ = false;

    // The controls belong to the window and are destroyed with it.
    HWND BitBtn1 = nullptr;
    HWND BitBtn2 = nullptr;
    HWND Memo1 = nullptr;
    // The window's one non-visual component; it keeps the folder chosen last for the next press.
    TFolderBrowse FolderBrowse1{nullptr};
    HWND Label1 = nullptr;
    HWND ProgressBar1 = nullptr;
    HWND BitBtn3 = nullptr;
    std::string InstallPath;
};

}  // namespace talvo
