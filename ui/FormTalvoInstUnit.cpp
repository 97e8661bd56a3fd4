#include "ui/FormTalvoInstUnit.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "location/FolderChoice.h"
#include "ui/DialogKeys.h"
#include "ui/ErrorBox.h"
#include "ui/TextExtent.h"
#include "ui/WindowClass.h"
#include "ui/WindowObject.h"
#include "handlers/FormLogic.h"

namespace talvo {

namespace {

const char* const kWindowClass = "TFormTalvoInst";
constexpr int kOuterWidth = 652;
constexpr int kOuterHeight = 375;

enum ControlId : int {
    kBitBtn1 = 101,
    kBitBtn2 = 102,
    kMemo1 = 103,
    kProgressBar1 = 104,
    kBitBtn3 = 105,
    kLabel1 = 106,
};

// Which edges of the client area a control keeps its distance to when the window is resized.
struct Anchors {
    bool left;
    bool top;
    bool right;
    bool bottom;
};

struct Design {
    int id;
    Bounds bounds;  // at the designed size
    Anchors anchors;
};

// The designed places, in the client area of the window at its designed outer size.
const Design kDesigns[] = {
    {kBitBtn1, {563, 281, 75, 25}, {false, false, true, true}},
    {kBitBtn2, {563, 313, 75, 25}, {false, false, true, true}},
    {kMemo1, {8, 32, 546, 282}, {true, true, true, true}},
    {kProgressBar1, {8, 321, 543, 16}, {true, false, true, true}},
    {kBitBtn3, {561, 33, 75, 25}, {false, false, true, true}},
};

// The heading keeps its place at the top left whatever the window's size, so it is not arranged.
// 457 x 20 is the size of its text in the designer's font.
constexpr Bounds kLabel1Designed{8, 8, 457, 20};
const char* const kLabel1Caption = "Installation der Talvo-Updates und -Add-Ons, basierend auf CD11";

const Design& DesignOf(int id)
{
    return *std::find_if(std::begin(kDesigns), std::end(kDesigns), [id](const Design& d) { return d.id == id; });
}

// Where an anchored control goes when the client area has grown by (dx, dy): an edge anchored on
// both sides stretches, one anchored on the far side only moves.
Bounds Arranged(const Design& design, int dx, int dy)
{
    Bounds b = design.bounds;
    if (design.anchors.right) {
        if (design.anchors.left) {
            b.width = std::max(0, b.width + dx);
        } else {
            b.left += dx;
        }
    }
    if (design.anchors.bottom) {
        if (design.anchors.top) {
            b.height = std::max(0, b.height + dy);
        } else {
            b.top += dy;
        }
    }
    return b;
}

// The choice loop's view of the component, shown over the main window. The dialog is modal: when
// it opens inside a run's pump, the run waits until it is closed and then reads the new folder.
// `beforeShowing` runs before each opening, whose message loop shows the window.
template <typename BeforeShowing>
class OwnedFolderBrowser : public FolderBrowser {
public:
    OwnedFolderBrowser(TFolderBrowse& browse, HWND owner, BeforeShowing beforeShowing)
        : browse_(browse), owner_(owner), beforeShowing_(beforeShowing)
    {
    }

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
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    if (font == nullptr) {
        throw std::runtime_error("Schriftart konnte nicht erzeugt werden");
    }
    return UniqueFont(font);
}

}  // namespace

TFormTalvoInst::TFormTalvoInst(OsServices& os, MessageLoop& loop, std::string applicationTitle)
    : os_(os), loop_(loop), applicationTitle_(std::move(applicationTitle))
{
}

TFormTalvoInst::~TFormTalvoInst()
{
    if (handle_ != nullptr) {
        DestroyWindow(handle_);
    }
}

void TFormTalvoInst::create(HINSTANCE instance, HWND owner)
{
    formFont_ = MakeFont(-11);
    labelFont_ = MakeFont(-16);
    RegisterWindowClass(instance, kWindowClass, &TFormTalvoInst::windowProc,
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));

    // The window procedure picks `this` up at WM_NCCREATE and sets handle_.
    CreateWindowExA(WS_EX_CONTROLPARENT, kWindowClass, "Installer", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                    CW_USEDEFAULT, CW_USEDEFAULT, kOuterWidth, kOuterHeight, owner, nullptr, instance, this);
    if (handle_ == nullptr) {
        throw std::runtime_error("Fenster konnte nicht erzeugt werden");
    }
    RECT client{};
    GetClientRect(handle_, &client);
    designedClient_ = SIZE{client.right, client.bottom};

    // Created in tab order: the dialog navigation follows the order of the child windows.
    const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    const HFONT font = formFont_.get();
    BitBtn1 = createControl(0, "BUTTON", "Start", button | WS_DISABLED, kBitBtn1, DesignOf(kBitBtn1).bounds, font);
    BitBtn2 = createControl(0, "BUTTON", "Schließen", button, kBitBtn2, DesignOf(kBitBtn2).bounds, font);
    Memo1 = createControl(WS_EX_CLIENTEDGE, "EDIT", "",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                          kMemo1, DesignOf(kMemo1).bounds, font);
    ProgressBar1 = createControl(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, kProgressBar1,
                                 DesignOf(kProgressBar1).bounds, font);
    BitBtn3 = createControl(0, "BUTTON", "Pfad ändern", button, kBitBtn3, DesignOf(kBitBtn3).bounds, font);
    Label1 = createControl(0, "STATIC", kLabel1Caption, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, kLabel1,
                           kLabel1Designed, labelFont_.get());
    autoSizeLabel1();

    // The log is never trimmed, so the edit control's default limit of 32 KB must not apply.
    SendMessageA(Memo1, EM_SETLIMITTEXT, 0, 0);
    LeaveDialogKeysToNavigation(Memo1);
    SendMessageA(ProgressBar1, PBM_SETRANGE32, 0, 100);
    SendMessageA(ProgressBar1, PBM_SETSTEP, 1, 0);
}

HWND TFormTalvoInst::createControl(DWORD exStyle, const char* className, const char* text, DWORD style, int id,
                                   const Bounds& bounds, HFONT font)
{
    HWND control = CreateWindowExA(exStyle, className, text, style, bounds.left, bounds.top, bounds.width,
                                   bounds.height, handle_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(handle_, GWLP_HINSTANCE)), nullptr);
    if (control == nullptr) {
        throw std::runtime_error(std::string("Steuerelement konnte nicht erzeugt werden: ") + className);
    }
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// Where "MS Sans Serif" is replaced by a wider font, a label of the designed size would cut the
// heading off; like the toolkit's labels it takes the size of its one line of text instead.
void TFormTalvoInst::autoSizeLabel1()
{
    const SIZE extent = TextExtent(Label1, labelFont_.get(), kLabel1Caption);
    SetWindowPos(Label1, nullptr, 0, 0, extent.cx, extent.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormTalvoInst::show()
{
    try {
        FormShow();
        flushLog();
    } catch (...) {
        showHandlerError(std::current_exception());
    }
    // Centred on the whole screen, whatever place the window was created at.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - kOuterWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - kOuterHeight) / 2;
    SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(handle_, SW_SHOWNORMAL);
    UpdateWindow(handle_);
}

void TFormTalvoInst::showHandlerError(const std::exception_ptr& error) noexcept
{
    flushLog();
    ShowDefaultErrorBox(handle_, applicationTitle_, error);
}

// ---- window procedure ------------------------------------------------------------------------

LRESULT CALLBACK TFormTalvoInst::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = WindowObject<TFormTalvoInst, &TFormTalvoInst::handle_>(window, message, lParam);
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // No exception may unwind into the system's code: an error that ends a handler is shown
    // here, and the program goes on with its message loop.
    try {
        const LRESULT result = self->handleMessage(message, wParam, lParam);
        // A handler's lines are in the log when control is back in a message loop.
        self->flushLog();
        return result;
    } catch (...) {
        self->showHandlerError(std::current_exception());
        return 0;
    }
}

LRESULT TFormTalvoInst::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // A press sent while a run waits is handled at the run's next pump, as a posted one is:
        // no handler runs inside a sleep.
        if (waiting_) {
            PostMessageA(handle_, WM_COMMAND, wParam, lParam);
            return 0;
        }
        onCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_SETCURSOR:
        // The window works in the background while a run goes on: it takes input at the run's
        // pumps only.
        if (runs_ > 0 && !IsSizingBorder(LOWORD(lParam))) {
            SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_APPSTARTING)));
            return TRUE;
        }
        break;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            arrange(LOWORD(lParam), HIWORD(lParam));
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(handle_, focus)) {
                lastFocus_ = focus;
            }
        }
        break;
    case WM_SETFOCUS:
        restoreFocus();
        return 0;
    case WM_CTLCOLORSTATIC:
        // A read-only edit asks for the colours of a static; the log keeps the colours of a text box.
        if (reinterpret_cast<HWND>(lParam) == Memo1) {
            const auto dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        break;
    case WM_SYSCOMMAND:
        // The owned window has no task bar button to come back from when minimised: its owner,
        // the application window, is minimised instead, and the system hides the owned window.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            SendMessageA(GetWindow(handle_, GW_OWNER), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        // Closing the main window ends the program; during a run only once the run has finished.
        loop_.requestEnd();
        return 0;
    default:
        break;
    }
    return DefWindowProcA(handle_, message, wParam, lParam);
}

void TFormTalvoInst::restoreFocus()
{
    if (lastFocus_ != nullptr && IsWindowEnabled(lastFocus_)) {
        SetFocus(lastFocus_);
        return;
    }
    // The first enabled control in tab order: Start when it is enabled, otherwise "Schließen".
    HWND first = GetNextDlgTabItem(handle_, nullptr, FALSE);
    if (first != nullptr) {
        SetFocus(first);
    }
}

// After a run the keyboard works again without a click: Start lost the focus when the run disabled
// it. A window that is not active gets the control when it is activated next.
void TFormTalvoInst::focusAfterRun(HWND focusAtStart)
{
    HWND target = focusAtStart;
    if (target == nullptr || !IsWindow(target) || !IsWindowEnabled(target)) {
        // The first enabled control in tab order; the log when both buttons stay disabled.
        target = GetNextDlgTabItem(handle_, nullptr, FALSE);
    }
    if (target == nullptr) {
        return;
    }
    if (GetActiveWindow() == handle_) {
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
    if (under != handle_ && !IsChild(handle_, under)) {
        return;
    }
    const LPARAM position = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    const auto hitTest = static_cast<WORD>(SendMessageA(under, WM_NCHITTEST, 0, position));
    SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hitTest, WM_MOUSEMOVE));
}

void TFormTalvoInst::onCommand(int id, HWND control)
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
        SendMessageA(focus, BM_CLICK, 0, 0);
    }
}

void TFormTalvoInst::arrange(int clientWidth, int clientHeight)
{
    const int dx = clientWidth - designedClient_.cx;
    const int dy = clientHeight - designedClient_.cy;
    HDWP positions = BeginDeferWindowPos(static_cast<int>(std::size(kDesigns)));
    for (const Design& design : kDesigns) {
        HWND control = GetDlgItem(handle_, design.id);
        if (control == nullptr || positions == nullptr) {
            continue;
        }
        const Bounds b = Arranged(design, dx, dy);
        positions = DeferWindowPos(positions, control, nullptr, b.left, b.top, b.width, b.height,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (positions != nullptr) {
        EndDeferWindowPos(positions);
    }
}

// ---- window operations -----------------------------------------------------------------------

void TFormTalvoInst::logLine(const std::string& text)
{
    pendingLog_ += text;
    pendingLog_ += "\r\n";
}

void TFormTalvoInst::flushLog() noexcept
{
    if (pendingLog_.empty()) {
        return;
    }
    // Taken out first: the control notifies the window of the change, whose handling ends here too.
    const std::string lines = std::move(pendingLog_);
    pendingLog_.clear();
    const auto end = static_cast<WPARAM>(GetWindowTextLengthA(Memo1));
    SendMessageA(Memo1, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageA(Memo1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(lines.c_str()));
    SendMessageA(Memo1, EM_SCROLLCARET, 0, 0);
}

void TFormTalvoInst::clearLog()
{
    pendingLog_.clear();
    SetWindowTextA(Memo1, "");
}

void TFormTalvoInst::setProgressMax(int maximum)
{
    SendMessageA(ProgressBar1, PBM_SETRANGE32, 0, maximum);
}

void TFormTalvoInst::setProgressPosition(int position)
{
    SendMessageA(ProgressBar1, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void TFormTalvoInst::stepProgress()
{
    SendMessageA(ProgressBar1, PBM_STEPIT, 0, 0);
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
    MessageBoxA(handle_, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

void TFormTalvoInst::pump()
{
    flushLog();
    loop_.pump(handle_);
}

void TFormTalvoInst::messageWaitBegins() noexcept
{
    flushLog();
    waiting_ = true;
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
        focusAtStart_ = focus != nullptr && IsChild(form_.handle_, focus) ? focus : nullptr;
        ++form_.runs_;
        form_.refreshCursor();
    }
    ~RunScope()
    {
        --form_.runs_;
        form_.flushLog();
        form_.refreshCursor();
        form_.focusAfterRun(focusAtStart_);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    TFormTalvoInst& form_;
    HWND focusAtStart_ = nullptr;
};

// ---- handlers --------------------------------------------------------------------------------

void TFormTalvoInst::FormShow()
{
    OnFormShow(os_, *this, InstallPath);
}

void TFormTalvoInst::BitBtn1Click()
{
    const RunScope run(*this);
    OnStartClick(os_, *this, InstallPath);
}

void TFormTalvoInst::BitBtn2Click()
{
    SendMessageA(handle_, WM_CLOSE, 0, 0);
}

void TFormTalvoInst::BitBtn3Click()
{
    OwnedFolderBrowser browser(FolderBrowse1, handle_, [this] { flushLog(); });
    ChooseInstallFolder(os_, *this, browser, InstallPath);
}

}  // namespace talvo
