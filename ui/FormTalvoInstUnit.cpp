#include "ui/FormTalvoInstUnit.h"

#include <commctrl.h>

#include <iterator>
#include <stdexcept>
#include <utility>

#include "handlers/FormLogic.h"
#include "location/FolderChoice.h"
#include "platform/ScopeExit.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Utf16.h"
#include "ui/DialogKeys.h"
#include "ui/NamedButtonsBox.h"
#include "ui/TextExtent.h"
#include "ui/WindowDpi.h"

namespace talvo {

namespace {

const wchar_t* const kWindowClass = L"TFormTalvoInst";
const char* const kLabel1Caption = "Installation der Talvo-Updates und -Add-Ons, basierend auf CD11";
const char* const kEndsAfterRun = "Das Programm wird nach dem Ende der Installation beendet.";

// What the log shows at once, the window answering messages between the parts: under Wine an
// append of this much (some 65 lines of 250 characters) takes 20 to 90 ms, the more the longer
// the log already is (30,000 such lines at the end), which stays within the answer time that the
// window promises.
constexpr std::size_t kLogPartSize = 16384;

// The choice loop's view of the component, shown over the main window. The dialog is modal: when
// it opens inside a run's pump, the run waits until it is closed and then reads the new folder.
// `beforeShowing` runs before each opening, whose message loop shows the window.
template <typename BeforeShowing>
class OwnedFolderBrowser : public FolderBrowser {
public:
    OwnedFolderBrowser(TFolderBrowse& browse, HWND owner, BeforeShowing beforeShowing)
            : browse_(browse), owner_(owner), beforeShowing_(beforeShowing)
    {}

    bool Execute() override
    {
        beforeShowing_();
        return browse_.Execute(owner_);
    }
    const std::string& directory() const override { return browse_.Directory; }

private:
    TFolderBrowse& browse_;
    HWND owner_;
    BeforeShowing beforeShowing_;
};

// The sizing borders keep their own pointers during a run.
bool IsSizingBorder(WORD hitTest)
{
    return hitTest >= HTLEFT && hitTest <= HTBOTTOMRIGHT;
}

UniqueFont MakeFont(int height)
{
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    if (font == nullptr) {
        throw std::runtime_error("Schriftart konnte nicht erzeugt werden");
    }
    return UniqueFont(font);
}

}  // namespace

TFormTalvoInst::TFormTalvoInst(OsServices& os, MessageLoop& loop, std::string applicationTitle)
        : WindowBase(std::move(applicationTitle)), os_(os), loop_(loop)
{}

// The fonts must outlive the controls that use them.
TFormTalvoInst::~TFormTalvoInst()
{
    destroyWindow();
}

void TFormTalvoInst::create(HINSTANCE instance, HWND owner)
{
    // Only once the window exists can it tell the DPI of its monitor, and with it its size.
    createWindow(instance, kWindowClass, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), WS_EX_CONTROLPARENT, "Installer",
                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                 owner);
    dpi_ = WindowDpi(handle());
    makeFonts();

    // Created in tab order: the dialog navigation follows the order of the child windows.
    const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    const HFONT font = formFont_.get();
    BitBtn1 = createControl(0, L"BUTTON", "Start", button | WS_DISABLED, kBitBtn1, font);
    BitBtn2 = createControl(0, L"BUTTON", "Schließen", button, kBitBtn2, font);
    Memo1 = createControl(WS_EX_CLIENTEDGE, L"EDIT", "",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                          kMemo1, font);
    ProgressBar1 = createControl(0, PROGRESS_CLASSW, "", WS_CHILD | WS_VISIBLE, kProgressBar1, font);
    BitBtn3 = createControl(0, L"BUTTON", "Pfad ändern", button, kBitBtn3, font);
    Label1 = createControl(0, L"STATIC", kLabel1Caption, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, kLabel1,
                           labelFont_.get());
    autoSizeLabel1();

    // The log is never trimmed, so the edit control's default limit of 32 KB must not apply.
    SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);
    LeaveDialogKeysToNavigation(Memo1);
    memo1Log_.setEdit(Memo1);
    SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, 100);
    SendMessageW(ProgressBar1, PBM_SETSTEP, 1, 0);

    resizeToDesign();
}

void TFormTalvoInst::takeDpi(int dpi)
{
    dpi_ = dpi;
    makeFonts();
    autoSizeLabel1();
}

void TFormTalvoInst::resizeToDesign()
{
    const SIZE outer = designedOuterSize();
    SetWindowPos(handle(), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    arrangeInClient();
}

// The fonts for the window's DPI, given to the controls there are; the old ones are deleted once
// no control uses them.
void TFormTalvoInst::makeFonts()
{
    UniqueFont formFont = MakeFont(FormFontHeight(dpi_));
    UniqueFont labelFont = MakeFont(HeadingFontHeight(dpi_));
    for (const FormControlId id : kArrangedControls) {
        if (HWND control = GetDlgItem(handle(), id)) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(formFont.get()), TRUE);
        }
    }
    if (Label1 != nullptr) {
        SendMessageW(Label1, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont.get()), TRUE);
    }
    formFont_ = std::move(formFont);
    labelFont_ = std::move(labelFont);
}

SIZE TFormTalvoInst::designedOuterSize() const
{
    return OuterSizeForClient(DesignedClientSize(dpi_), static_cast<DWORD>(GetWindowLongW(handle(), GWL_STYLE)),
                              static_cast<DWORD>(GetWindowLongW(handle(), GWL_EXSTYLE)), dpi_);
}

HWND TFormTalvoInst::createControl(DWORD exStyle, const wchar_t* className, const char* text, DWORD style,
                                   FormControlId id, HFONT font)
{
    const Bounds bounds = ArrangedBounds(id, DesignedClientSize(dpi_), dpi_);
    HWND control =
        CreateWindowExW(exStyle, className, WideText(text).c_str(), style, bounds.left, bounds.top, bounds.width,
                        bounds.height, handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(handle(), GWLP_HINSTANCE)), nullptr);
    if (control == nullptr) {
        throw std::runtime_error("Steuerelement konnte nicht erzeugt werden: " + Utf8FromWide(className));
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// Where "MS Sans Serif" is replaced by a wider font, a label of the designed size would cut the
// heading off; like the toolkit's labels it takes the size of its one line of text instead.
void TFormTalvoInst::autoSizeLabel1()
{
    const Bounds place = ArrangedBounds(kLabel1, DesignedClientSize(dpi_), dpi_);
    const SIZE extent = TextExtent(Label1, labelFont_.get(), kLabel1Caption);
    SetWindowPos(Label1, nullptr, place.left, place.top, extent.cx, extent.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormTalvoInst::show()
{
    try {
        // What the handler logged is shown when it returns, and when an error ends it, before the
        // error box.
        const ScopeExit shown([this] { flushLog(); });
        FormShow();
    } catch (...) {
        showHandlerError(std::current_exception());
    }
    const int madeFor = dpi_;
    centreOnScreen();
    // Made on another monitor than the screen's main one, the window takes the DPI of the monitor
    // it opens on, where the system has not told it so while it was hidden, and is centred again
    // in its new size.
    const int dpi = WindowDpi(handle());
    if (dpi != dpi_) {
        takeDpi(dpi);
        resizeToDesign();
    }
    if (dpi_ != madeFor) {
        centreOnScreen();
    }
    ShowWindow(handle(), SW_SHOWNORMAL);
    UpdateWindow(handle());
}

// Centred on the whole screen, whatever place the window was created at.
void TFormTalvoInst::centreOnScreen()
{
    RECT outer{};
    GetWindowRect(handle(), &outer);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2;
    SetWindowPos(handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND TFormTalvoInst::findRunning() noexcept
{
    return FindWindowW(kWindowClass, nullptr);
}

// ---- messages --------------------------------------------------------------------------------

LRESULT TFormTalvoInst::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Whatever a message's handler logged is shown when it returns, however it ends.
    const ScopeExit shown([this] { flushLog(); });
    switch (message) {
    case WM_COMMAND: onCommand(wParam, lParam); return 0;
    case WM_SIZE: onSize(wParam, lParam); return 0;
    case WM_ACTIVATE: onActivate(wParam); break;
    case WM_SETFOCUS: restoreFocus(); return 0;
    case WM_SETCURSOR:
        if (onSetCursor(lParam)) {
            return TRUE;
        }
        break;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == Memo1) {
            return onCtlColorStatic(reinterpret_cast<HDC>(wParam));
        }
        break;
    case WM_SYSCOMMAND:
        if (onSysCommand(wParam)) {
            return 0;
        }
        break;
    case WM_GETMINMAXINFO: onGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case WM_DPICHANGED: onDpiChanged(wParam, *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_CLOSE: onClose(); return 0;
    default: break;
    }
    return DefWindowProcW(handle(), message, wParam, lParam);
}

void TFormTalvoInst::onCommand(WPARAM wParam, LPARAM lParam)
{
    // A press sent while a run waits is handled at the run's next pump, as a posted one is: no
    // handler runs inside a sleep.
    if (waiting_) {
        PostMessageW(handle(), WM_COMMAND, wParam, lParam);
        return;
    }
    pressButton(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
}

void TFormTalvoInst::onSize(WPARAM kind, LPARAM size)
{
    if (kind != SIZE_MINIMIZED) {
        arrange(LOWORD(size), HIWORD(size));
    }
}

void TFormTalvoInst::onActivate(WPARAM state)
{
    if (LOWORD(state) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(handle(), focus)) {
            lastFocus_ = focus;
        }
    }
}

// The window works in the background while a run goes on: it takes input at the run's pumps only.
bool TFormTalvoInst::onSetCursor(LPARAM hitTestAndMessage)
{
    if (runs_ == 0 || IsSizingBorder(LOWORD(hitTestAndMessage))) {
        return false;
    }
    SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
    return true;
}

// A read-only edit asks for the colours of a static; the log keeps the colours of a text box.
LRESULT TFormTalvoInst::onCtlColorStatic(HDC dc)
{
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

// The owned window has no task bar button to come back from when minimised: its owner, the
// application window, is minimised instead, and the system hides the owned window.
bool TFormTalvoInst::onSysCommand(WPARAM command)
{
    if ((command & 0xFFF0) != SC_MINIMIZE) {
        return false;
    }
    SendMessageW(GetWindow(handle(), GW_OWNER), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return true;
}

// Smaller than designed, the buttons would slide over the log and out of the window.
void TFormTalvoInst::onGetMinMaxInfo(MINMAXINFO& limits)
{
    const SIZE smallest = designedOuterSize();
    limits.ptMinTrackSize = POINT{smallest.cx, smallest.cy};
}

// Moved to a monitor of another scaling, the window takes the rectangle that Windows suggests
// for the new DPI and makes its fonts and its layout again. The reader's place in the log stays
// where it was, although its lines break anew.
void TFormTalvoInst::onDpiChanged(WPARAM dpis, const RECT& suggested)
{
    const EditLogControl::Place place = memo1Log_.place();
    takeDpi(HIWORD(dpis));
    SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    arrangeInClient();
    memo1Log_.returnTo(place);
}

// Closing the main window ends the program; during a run only once the run has finished, which
// can take minutes: the window says so rather than staying silently.
void TFormTalvoInst::onClose()
{
    if (runs_ > 0 && !endAnnounced_) {
        endAnnounced_ = true;
        logLine(kEndsAfterRun);
    }
    loop_.requestEnd();
}

// The control wanted, while it can take the focus; otherwise the first enabled control in tab
// order: Start when it is enabled, otherwise "Schließen", the log when both buttons are disabled.
HWND TFormTalvoInst::focusTarget(HWND wanted) const
{
    if (wanted != nullptr && IsWindow(wanted) && IsWindowEnabled(wanted)) {
        return wanted;
    }
    return GetNextDlgTabItem(handle(), nullptr, FALSE);
}

void TFormTalvoInst::restoreFocus()
{
    if (HWND target = focusTarget(lastFocus_)) {
        SetFocus(target);
    }
}

// After a run the keyboard works again without a click: Start lost the focus when the run disabled
// it. A window that is not active gets the control when it is activated next.
void TFormTalvoInst::focusAfterRun(HWND wanted)
{
    HWND target = focusTarget(wanted);
    if (target == nullptr) {
        return;
    }
    if (GetActiveWindow() == handle()) {
        SetFocus(target);
    } else {
        lastFocus_ = target;
    }
}

// The pointer changes when the mouse moves; one that rests over the window is given its new shape
// at once.
void TFormTalvoInst::refreshCursor()
{
    POINT point{};
    if (!GetCursorPos(&point)) {
        return;
    }
    HWND under = WindowFromPoint(point);
    if (under != handle() && !IsChild(handle(), under)) {
        return;
    }
    const LPARAM position = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    const auto hitTest = static_cast<WORD>(SendMessageW(under, WM_NCHITTEST, 0, position));
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hitTest, WM_MOUSEMOVE));
}

void TFormTalvoInst::pressButton(int id, HWND control)
{
    // The dialog navigation turns Enter into IDOK; it presses the focused button. Escape
    // (IDCANCEL) does nothing: no button is a default or cancel button.
    if (id == IDOK) {
        pressFocusedButton();
        return;
    }
    // A disabled button cannot be pressed by any means.
    if (control == nullptr || !IsWindowEnabled(control)) {
        return;
    }
    switch (id) {
    case kBitBtn1: BitBtn1Click(); break;
    case kBitBtn2: BitBtn2Click(); break;
    case kBitBtn3: BitBtn3Click(); break;
    default: break;
    }
}

void TFormTalvoInst::pressFocusedButton()
{
    HWND focus = GetFocus();
    if (focus == BitBtn1 || focus == BitBtn2 || focus == BitBtn3) {
        SendMessageW(focus, BM_CLICK, 0, 0);
    }
}

void TFormTalvoInst::arrange(int clientWidth, int clientHeight)
{
    HDWP positions = BeginDeferWindowPos(static_cast<int>(std::size(kArrangedControls)));
    for (const FormControlId id : kArrangedControls) {
        HWND control = GetDlgItem(handle(), id);
        if (control == nullptr || positions == nullptr) {
            continue;
        }
        const Bounds b = ArrangedBounds(id, ClientSize{clientWidth, clientHeight}, dpi_);
        positions = DeferWindowPos(positions, control, nullptr, b.left, b.top, b.width, b.height,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (positions != nullptr) {
        EndDeferWindowPos(positions);
    }
}

void TFormTalvoInst::arrangeInClient()
{
    RECT client{};
    GetClientRect(handle(), &client);
    arrange(client.right, client.bottom);
}

// ---- window operations -----------------------------------------------------------------------

void TFormTalvoInst::logLine(const std::string& text)
{
    log_.addLine(text);
}

// A long section can leave many lines to show, which takes a while: the window answers what is
// sent to it before each part, and a press meanwhile waits for the next pump, as in a sleep.
void TFormTalvoInst::flushLog() noexcept
{
    const bool wasWaiting = std::exchange(waiting_, true);
    log_.show(kLogPartSize, [] { AnswerSentMessages(); });
    waiting_ = wasWaiting;
}

void TFormTalvoInst::clearLog()
{
    log_.clear();
}

void TFormTalvoInst::setProgressMax(int maximum)
{
    SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, maximum);
}

void TFormTalvoInst::setProgressPosition(int position)
{
    SendMessageW(ProgressBar1, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void TFormTalvoInst::stepProgress()
{
    SendMessageW(ProgressBar1, PBM_STEPIT, 0, 0);
}

void TFormTalvoInst::enableStart(bool enabled)
{
    EnableWindow(BitBtn1, enabled ? TRUE : FALSE);
}

void TFormTalvoInst::enableClose(bool enabled)
{
    EnableWindow(BitBtn2, enabled ? TRUE : FALSE);
}

void TFormTalvoInst::showErrorBox(const std::string& text, const std::string& caption)
{
    flushLog();
    MessageBoxW(handle(), WideText(text).c_str(), WideText(caption).c_str(), MB_OK | MB_ICONERROR);
}

// MessageBoxW runs its own message loop, so the window goes on answering sent messages and
// repainting while the box is open, as it does for the error box.
BoxAnswer TFormTalvoInst::showRetryBox(const std::string& text, const std::string& caption)
{
    flushLog();
    const int pressed =
        ShowNamedButtonsBox(handle(), WideText(text).c_str(), WideText(caption).c_str(),
                            MB_RETRYCANCEL | MB_ICONWARNING, {{IDRETRY, L"&Wiederholen"}, {IDCANCEL, L"Abbrechen"}});
    return pressed == IDRETRY ? BoxAnswer::Retry : BoxAnswer::Cancel;
}

// Abbrechen comes first and is the default button, so a hasty Enter changes nothing; it is the
// box's cancel button, so Escape and the close control answer with it too.
BoxAnswer TFormTalvoInst::showCancelTryContinueBox(const std::string& text, const std::string& caption)
{
    flushLog();
    const int pressed = ShowNamedButtonsBox(
        handle(), WideText(text).c_str(), WideText(caption).c_str(), MB_CANCELTRYCONTINUE | MB_ICONWARNING,
        {{IDCANCEL, L"Abbrechen"}, {IDTRYAGAIN, L"&Wiederholen"}, {IDCONTINUE, L"&Weiter"}});
    return pressed == IDTRYAGAIN ? BoxAnswer::Retry : pressed == IDCONTINUE ? BoxAnswer::Continue : BoxAnswer::Cancel;
}

void TFormTalvoInst::pump()
{
    flushLog();
    loop_.pump(handle());
}

void TFormTalvoInst::answerSentMessages()
{
    messageWaitBegins();
    const ScopeExit ended([this] { messageWaitEnds(); });
    AnswerSentMessagesAndRepaint();
}

void TFormTalvoInst::messageWaitBegins() noexcept
{
    waiting_ = true;
    flushLog();
}

void TFormTalvoInst::messageWaitEnds() noexcept
{
    waiting_ = false;
}

// While a run goes on: the pointer over the window; afterwards the focus. The scope ends when
// the run ends, and also when an error ends the click, before the error is shown.
class TFormTalvoInst::RunScope {
public:
    explicit RunScope(TFormTalvoInst& form) : form_(form)
    {
        HWND focus = GetFocus();
        focusAfterRun_ = focus != nullptr && IsChild(form_.handle(), focus) ? focus : nullptr;
        ++form_.runs_;
        form_.refreshCursor();
    }
    ~RunScope()
    {
        --form_.runs_;
        form_.flushLog();
        form_.refreshCursor();
        form_.focusAfterRun(focusAfterRun_);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    // A run that reached its end leaves the focus on "Schließen": players press Enter to finish an
    // installer, and on Start that would clear the log, the only record of the run, and start the
    // whole CD again.
    void reachedItsEnd() { focusAfterRun_ = form_.BitBtn2; }

private:
    TFormTalvoInst& form_;
    HWND focusAfterRun_ = nullptr;
};

// ---- handlers --------------------------------------------------------------------------------

void TFormTalvoInst::FormShow()
{
    OnFormShow(os_, *this, InstallPath);
}

void TFormTalvoInst::BitBtn1Click()
{
    RunScope run(*this);
    const RunResult result = OnStartClick(os_, *this, InstallPath);
    if (result.reachedEnd) {
        run.reachedItsEnd();
    }
    // The window goes as soon as the click returns; a run started inside this one leaves that to
    // this one.
    if (endAnnounced_ && runs_ == 1) {
        endAfterRun(result);
    }
}

void TFormTalvoInst::endAfterRun(const RunResult& result)
{
    const std::optional<std::string> text = OnEndAfterRun(os_, result);
    if (!text) {
        return;
    }
    flushLog();
    loop_.holdEndRequest();
    MessageBoxW(handle(), WideText(*text).c_str(), L"Talvo", MB_OK | MB_ICONWARNING);
}

void TFormTalvoInst::BitBtn2Click()
{
    SendMessageW(handle(), WM_CLOSE, 0, 0);
}

void TFormTalvoInst::BitBtn3Click()
{
    OwnedFolderBrowser browser(FolderBrowse1, handle(), [this] { flushLog(); });
    ChooseInstallFolder(os_, *this, browser, InstallPath);
}

}  // namespace talvo
