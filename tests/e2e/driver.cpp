// Drives the installer from outside, as a user or a screen reader would: finds its windows by
// caption, reads its controls and presses its buttons. One command per call; texts are read and
// written in UTF-8, through the system's wide calls. Exit code 0 on success, 1 when a bounded wait ran out or a
// window or control is missing, 2 on a usage error.
#include <windows.h>

#include <commctrl.h>
#include <fcntl.h>
#include <shlobj.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ScopeExit.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"

namespace {

// Without SMTO_ABORTIFHUNG and with a long bound: while a folder dialog or a box opens, or the
// shell starts a program, the installer may answer late, yet well within this bound.
constexpr UINT kAnswerTimeout = 20000;
constexpr DWORD kPollInterval = 100;

using talvo::Utf8FromWide;
using talvo::WideText;
using talvo::WideView;

void Print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "driver: %s\n", why.c_str());
    std::exit(1);
}

std::string ClassOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return Utf8FromWide(name);
}

// A control's text through the message, so that it works across processes.
std::string TextOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kAnswerTimeout, &length)) {
        Fail("no answer to WM_GETTEXTLENGTH");
    }
    std::vector<wchar_t> buffer(length + 1);
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_NORMAL,
                             kAnswerTimeout, &copied)) {
        Fail("no answer to WM_GETTEXT");
    }
    return Utf8FromWide(WideView(buffer.data(), copied));
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kAnswerTimeout, &result)) {
        Fail("no answer to message " + std::to_string(message));
    }
    return static_cast<LRESULT>(result);
}

// A top-level window's caption, read without a message so that it also serves the enumeration
// callbacks.
std::string CaptionOf(HWND window)
{
    wchar_t wide[512] = {};
    GetWindowTextW(window, wide, 512);
    return Utf8FromWide(wide);
}

struct TopLevelSearch {
    const std::string* caption;
    const char* className;  // none: any class but a message box
    HWND found;
};

// The callbacks are noexcept: an error there ends the driver instead of unwinding through the system.
BOOL CALLBACK MatchTopLevel(HWND window, LPARAM parameter) noexcept
{
    auto* search = reinterpret_cast<TopLevelSearch*>(parameter);
    const std::string text = CaptionOf(window);
    const std::string windowClass = ClassOf(window);
    const bool classMatches = search->className != nullptr ? windowClass == search->className : windowClass != "#32770";
    if (classMatches && *search->caption == text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

struct TopLevelCount {
    const std::string* caption;
    int count;
};

BOOL CALLBACK CountTopLevel(HWND window, LPARAM parameter) noexcept
{
    auto* search = reinterpret_cast<TopLevelCount*>(parameter);
    const std::string text = CaptionOf(window);
    if (ClassOf(window) != "#32770" && *search->caption == text) {
        ++search->count;
    }
    return TRUE;
}

// Every top-level window with this caption but message boxes, of any process.
int CountTopLevels(const std::string& caption)
{
    TopLevelCount search{&caption, 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

HWND FindTopLevel(const std::string& caption, const char* className)
{
    TopLevelSearch search{&caption, className, nullptr};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

template <typename Condition>
bool PollUntil(DWORD timeout, Condition condition)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) {
            return true;
        }
        if (GetTickCount() - start >= timeout) {
            return false;
        }
        Sleep(kPollInterval);
    }
}

HWND WaitForTopLevel(const std::string& caption, const char* className, DWORD timeout)
{
    HWND found = nullptr;
    if (!PollUntil(timeout, [&] { return (found = FindTopLevel(caption, className)) != nullptr; })) {
        Fail("no window \"" + caption + "\"");
    }
    return found;
}

HWND MainWindow(const std::string& caption)
{
    return WaitForTopLevel(caption, nullptr, 10000);
}

BOOL CALLBACK CollectChild(HWND window, LPARAM parameter) noexcept
{
    reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
    return TRUE;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

HWND ChildByClass(HWND parent, const std::string& className)
{
    for (HWND child : Children(parent)) {
        if (ClassOf(child) == className) {
            return child;
        }
    }
    Fail("no control of class " + className);
}

HWND ButtonByText(HWND parent, const std::string& text)
{
    for (HWND child : Children(parent)) {
        if (ClassOf(child) == "Button" && TextOf(child) == text) {
            return child;
        }
    }
    Fail("no button \"" + text + "\"");
}

HWND FocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
        return nullptr;
    }
    return info.hwndFocus;
}

RECT ClientRectOf(HWND child, HWND parent)
{
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string Describe(const RECT& r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
           std::to_string(r.bottom - r.top);
}

// One line per control in the order of the child windows (the tab order):
// class|id|enabled|focused|left top width height|text (none for the log, which has lines of its own)
void ListControls(HWND window)
{
    const HWND focus = FocusOf(window);
    for (HWND child : Children(window)) {
        Print(ClassOf(child) + "|" + std::to_string(GetDlgCtrlID(child)) + "|" +
              (IsWindowEnabled(child) ? "enabled" : "disabled") + "|" + (child == focus ? "focused" : "-") + "|" +
              Describe(ClientRectOf(child, window)) + "|" + (ClassOf(child) == "Edit" ? "" : TextOf(child)) + "\n");
    }
}

// The height of the log's lines, which is that of its font: Wine answers WM_GETFONT from another
// process with no font.
int LogLineHeight(HWND window)
{
    const HWND memo = ChildByClass(window, "Edit");
    const auto top = [&](LRESULT index) { return static_cast<short>(HIWORD(Ask(memo, EM_POSFROMCHAR, index))); };
    return top(Ask(memo, EM_LINEINDEX, 1)) - top(0);
}

std::string ProgressOf(HWND window)
{
    const HWND bar = ChildByClass(window, PROGRESS_CLASSA);
    return std::to_string(Ask(bar, PBM_GETPOS)) + " " + std::to_string(Ask(bar, PBM_GETRANGE, TRUE)) + " " +
           std::to_string(Ask(bar, PBM_GETRANGE, FALSE));
}

std::string LogOf(HWND window)
{
    return TextOf(ChildByClass(window, "Edit"));
}

// What a user sees of a top-level window: "visible" or "hidden", then " iconic" when minimised.
std::string StateOf(HWND window)
{
    return std::string(IsWindowVisible(window) ? "visible" : "hidden") + (IsIconic(window) ? " iconic" : "");
}

// The task bar shows a button for a visible window that has no owner and is no tool window, or
// that asks for one.
bool HasTaskBarButton(HWND window)
{
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    return IsWindowVisible(window) && ((exStyle & WS_EX_APPWINDOW) != 0 ||
                                       (GetWindow(window, GW_OWNER) == nullptr && (exStyle & WS_EX_TOOLWINDOW) == 0));
}

// The active window of the thread that owns `window`, as class|caption: a message box shares its
// caption with the application window.
std::string ActiveOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || info.hwndActive == nullptr) {
        return "none";
    }
    return ClassOf(info.hwndActive) + "|" + CaptionOf(info.hwndActive);
}

WPARAM SysCommand(const std::string& name)
{
    if (name == "minimize") {
        return SC_MINIMIZE;
    }
    if (name == "restore") {
        return SC_RESTORE;
    }
    if (name == "close") {
        return SC_CLOSE;
    }
    Fail("no system command " + name);
}

// The focused control as a user would name it: a button by its text, the log as "log".
std::string FocusName(HWND window)
{
    const HWND focus = FocusOf(window);
    if (focus == nullptr) {
        return "none";
    }
    const std::string className = ClassOf(focus);
    return className == "Edit" ? "log" : className == "Button" ? TextOf(focus) : className;
}

void SendKey(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

// Real key presses, as the keyboard makes them, on the window brought to the foreground: they set
// the key state that the dialog navigation reads (Shift for Shift+Tab), which posted key messages
// do not. The keyboard's input goes to the foreground window's thread, so the keys wait until the
// window is in the foreground.
void TypeKeys(HWND window, const std::vector<std::string>& keys)
{
    if (!PollUntil(5000, [&] {
            SetForegroundWindow(window);
            return GetForegroundWindow() == window;
        })) {
        Fail("the window does not come to the foreground");
    }
    for (const std::string& key : keys) {
        const std::size_t plus = key.find('+');
        const std::string modifierName = plus == std::string::npos ? "" : key.substr(0, plus);
        const std::string name = plus == std::string::npos ? key : key.substr(plus + 1);
        const WORD modifier = modifierName == "shift" ? VK_SHIFT : modifierName == "alt" ? VK_MENU : 0;
        const WORD code = name == "tab"      ? VK_TAB
                          : name == "escape" ? VK_ESCAPE
                          : name == "space"  ? VK_SPACE
                          : name == "return" ? VK_RETURN
                          : name == "f4"     ? VK_F4
                                             : 0;
        if (code == 0 || (modifier == 0 && !modifierName.empty())) {
            Fail("no key " + key);
        }
        if (modifier != 0) {
            SendKey(modifier, false);
        }
        SendKey(code, false);
        SendKey(code, true);
        if (modifier != 0) {
            SendKey(modifier, true);
        }
    }
}

// How long the window takes to answer a message sent to it and one sent to its log, sampled every
// 250 ms for `duration`, or until the control `untilEnabled` (when given) is enabled: prints the
// longest answer time in milliseconds. The bound is longer than any of the installer's sleeps, so
// a window that answers only at its pumps shows its real figure.
void ProbeAnswers(HWND window, DWORD duration, int untilEnabled = 0)
{
    // The answer time that the window promises between two entries.
    constexpr long long kPromisedAnswerMs = 100;
    const HWND stop = untilEnabled != 0 ? GetDlgItem(window, untilEnabled) : nullptr;
    const HWND log = ChildByClass(window, "Edit");
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const auto now = [&] {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        return counter.QuadPart * 1000 / frequency.QuadPart;
    };
    const auto timed = [&](HWND target, UINT message) {
        const long long before = now();
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(target, message, 0, 0, SMTO_NORMAL, 16000, &result)) {
            Fail("no answer to message " + std::to_string(message) + " within 16 s");
        }
        return now() - before;
    };
    long long longest = 0;
    int samples = 0;
    int slow = 0;
    for (const long long end = now() + duration; now() < end && (stop == nullptr || !IsWindowEnabled(stop));
         ++samples) {
        const long long answer = std::max(timed(window, WM_NULL), timed(log, WM_GETTEXTLENGTH));
        longest = std::max(longest, answer);
        slow += answer > kPromisedAnswerMs ? 1 : 0;
        Sleep(250);
    }
    Print(std::to_string(longest) + " ms longest answer of " + std::to_string(samples) + " samples, " +
          std::to_string(slow) + " over " + std::to_string(kPromisedAnswerMs) + " ms\n");
}

// ---- the shell's folder dialog -----------------------------------------------------------------

struct FolderDialogSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK MatchFolderDialog(HWND window, LPARAM parameter) noexcept
{
    auto* search = reinterpret_cast<FolderDialogSearch*>(parameter);
    if (ClassOf(window) == "#32770" && GetWindow(window, GW_OWNER) == search->owner &&
        FindWindowExW(window, nullptr, WC_TREEVIEWW, nullptr) != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The folder dialog shown over the main window: a dialog owned by it that holds a folder tree.
HWND FindFolderDialog(HWND owner)
{
    FolderDialogSearch search{owner, nullptr};
    EnumWindows(MatchFolderDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The dialog calls the program back and fills its tree before it is shown; once it is visible and
// answers with a filled tree, it can be driven.
bool FolderDialogReady(HWND dialog)
{
    const HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
    return IsWindowVisible(dialog) && tree != nullptr && Ask(tree, TVM_GETCOUNT) > 0;
}

HWND FolderDialog(HWND owner)
{
    const HWND dialog = FindFolderDialog(owner);
    if (dialog == nullptr) {
        Fail("no folder dialog is open");
    }
    return dialog;
}

talvo::UniqueKernelHandle OpenProcessOf(HWND window)
{
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    talvo::UniqueKernelHandle process(
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id));
    if (!process) {
        Fail("cannot open the dialog's process");
    }
    return process;
}

struct FreeRemoteMemory {
    HANDLE process = nullptr;
    void operator()(void* address) const noexcept { VirtualFreeEx(process, address, 0, MEM_RELEASE); }
};

// Memory in a window's process, where it reads the pointers of the messages sent to it.
class RemoteMemory {
public:
    RemoteMemory(HWND window, std::size_t size)
            : process_(OpenProcessOf(window)),
              address_(VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE),
                       FreeRemoteMemory{process_.get()})
    {
        if (!address_) {
            Fail("cannot allocate memory in the window's process");
        }
    }

    char* at(std::size_t offset) const { return static_cast<char*>(address_.get()) + offset; }
    void write(std::size_t offset, const void* data, std::size_t size) const
    {
        if (!WriteProcessMemory(process_.get(), at(offset), data, size, nullptr)) {
            Fail("cannot write to the window's process");
        }
    }
    void read(std::size_t offset, void* data, std::size_t size) const
    {
        if (!ReadProcessMemory(process_.get(), at(offset), data, size, nullptr)) {
            Fail("cannot read from the dialog's process");
        }
    }

private:
    // Declared in this order so that the memory is freed before its process handle is closed.
    talvo::UniqueKernelHandle process_;
    talvo::HandleOwner<void*, FreeRemoteMemory> address_;
};

// The text of the tree's selected item, or "none".
std::string SelectedFolder(HWND dialog)
{
    const HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
    const auto item = reinterpret_cast<HTREEITEM>(Ask(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (item == nullptr) {
        return "none";
    }
    constexpr int kTextPlaces = 261;
    const RemoteMemory memory(tree, sizeof(TVITEMW) + kTextPlaces * sizeof(wchar_t));
    TVITEMW request{};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    request.pszText = reinterpret_cast<wchar_t*>(memory.at(sizeof(TVITEMW)));
    request.cchTextMax = kTextPlaces;
    memory.write(0, &request, sizeof request);
    if (!Ask(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(memory.at(0)))) {
        Fail("the tree did not give the selected item");
    }
    wchar_t text[kTextPlaces] = {};
    memory.read(sizeof(TVITEMW), text, sizeof text - sizeof(wchar_t));
    return Utf8FromWide(text);
}

// Presses OK or Cancel and waits until that dialog is closed, so that a dialog found next is a
// new one.
void CloseFolderDialog(HWND dialog, WPARAM button)
{
    PostMessageW(dialog, WM_COMMAND, button, 0);
    if (!PollUntil(10000, [&] { return IsWindow(dialog) == FALSE; })) {
        Fail("the folder dialog stays open");
    }
}

// Selects `path` as the program would at the dialog's start, then confirms it.
void PickFolder(HWND dialog, const std::string& path)
{
    {
        const auto wide = WideText(path);
        const std::size_t size = (wide.size() + 1) * sizeof(wchar_t);
        const RemoteMemory memory(dialog, size);
        memory.write(0, wide.c_str(), size);
        Ask(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(memory.at(0)));
    }
    CloseFolderDialog(dialog, IDOK);
}

// As Windows tells a window moved to a monitor of another scaling: the new DPI and the suggested
// outer rectangle, which the window reads in its own memory.
void SendDpiChange(HWND window, int dpi, const RECT& suggested)
{
    const RemoteMemory memory(window, sizeof suggested);
    memory.write(0, &suggested, sizeof suggested);
    Ask(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(memory.at(0)));
}

// The size of one line of `text` in a font made as the installer makes its fonts, on this system,
// whichever font stands in for the face here.
std::string TextSize(const std::string& face, int height, const std::string& text)
{
    const talvo::UniqueFont font(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                             DEFAULT_PITCH | FF_DONTCARE, WideText(face).c_str()));
    const talvo::UniqueWindowDc dc(GetDC(nullptr), talvo::ReleaseWindowDc{nullptr});
    if (!font || !dc) {
        Fail("cannot measure text");
    }
    const HGDIOBJ previous = SelectObject(dc.get(), font.get());
    const talvo::ScopeExit restore([&] { SelectObject(dc.get(), previous); });
    SIZE size{};
    const auto wide = WideText(text);
    GetTextExtentPoint32W(dc.get(), wide.data(), static_cast<int>(wide.size()), &size);
    return std::to_string(size.cx) + " " + std::to_string(size.cy);
}

// The buttons of a message box, in their order, one a line.
std::string BoxButtons(HWND box)
{
    std::string buttons;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == "Button" && IsWindowVisible(child)) {
            buttons += TextOf(child) + "\n";
        }
    }
    return buttons;
}

// The command of a message box's button by its role; 0 for none. The box with Wiederholen and
// Abbrechen answers "retry" with its own command, the one with Abbrechen, Wiederholen and Weiter
// with "try again": the driver presses whichever the box holds.
WPARAM BoxButtonId(HWND box, const std::string& role)
{
    const bool tryAgain = GetDlgItem(box, IDTRYAGAIN) != nullptr;
    return role == "retry"      ? (tryAgain ? IDTRYAGAIN : IDRETRY)
           : role == "cancel"   ? IDCANCEL
           : role == "continue" ? IDCONTINUE
                                : 0;
}

// Sets a named event, on which a helper process waits to end.
void SetNamedEvent(const std::string& name)
{
    const talvo::UniqueKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, WideText(name).c_str()));
    if (!event || !SetEvent(event.get())) {
        Fail("event " + name + " could not be set");
    }
}

// A named event that a helper process sets once it is in place.
void WaitForEvent(const std::string& name, DWORD timeout)
{
    const talvo::UniqueKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, WideText(name).c_str()));
    if (!event || WaitForSingleObject(event.get(), timeout) != WAIT_OBJECT_0) {
        Fail("event " + name + " was not set");
    }
}

int Usage()
{
    std::fputs(
        "usage: driver window|visible|controls|line-height|log|progress|focus|rect|client|box-rect CAPTION\n"
        "       driver click CAPTION BUTTON | close CAPTION\n"
        "       driver keys CAPTION [shift+|alt+]tab|escape|space|return|f4... | wait-focus CAPTION NAME MS\n"
        "       driver probe CAPTION MS | probe-until-enabled CAPTION CONTROL-ID MS\n"
        "       driver resize CAPTION WIDTH HEIGHT | press CAPTION CONTROL-ID\n"
        "       driver dpi-changed CAPTION DPI LEFT TOP WIDTH HEIGHT\n"
        "       driver wait-log CAPTION LINE MS | wait-button CAPTION BUTTON enabled|disabled MS\n"
        "       driver wait-control CAPTION CONTROL-ID enabled|disabled MS\n"
        "       driver box CAPTION MS | ok CAPTION | no-box CAPTION | gone CAPTION MS\n"
        "       driver box-buttons CAPTION | box-press CAPTION retry|cancel|continue | box-keys CAPTION KEY...\n"
        "       driver wait-event NAME MS | set-event NAME\n"
        "       driver text-size FACE HEIGHT TEXT | drive-type ROOT\n"
        "       driver count CAPTION\n"
        "       driver owner|state|taskbar|activate CAPTION | wait-state CAPTION STATE MS\n"
        "       driver wait-active CAPTION CLASS|CAPTION MS | syscommand CAPTION minimize|restore|close\n"
        "       driver folder-open CAPTION MS | folder-selected CAPTION | folder-pick CAPTION PATH\n"
        "       driver folder-cancel CAPTION | no-folder-dialog CAPTION\n",
        stderr);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** wargv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(Utf8FromWide(wargv[i]));
    }
    if (args.size() < 2) {
        return Usage();
    }
    const std::string& command = args[0];
    const std::string& caption = args[1];
    const auto number = [&](std::size_t i) { return static_cast<DWORD>(std::stoul(args.at(i))); };

    if (command == "window") {
        MainWindow(caption);
    } else if (command == "drive-type") {
        // A CD-ROM drive answers 5.
        Print(std::to_string(GetDriveTypeW(WideText(caption).c_str())) + "\n");
    } else if (command == "count") {
        Print(std::to_string(CountTopLevels(caption)) + "\n");
    } else if (command == "visible") {
        Print(IsWindowVisible(MainWindow(caption)) ? "visible\n" : "hidden\n");
    } else if (command == "controls") {
        ListControls(MainWindow(caption));
    } else if (command == "line-height") {
        Print(std::to_string(LogLineHeight(MainWindow(caption))) + "\n");
    } else if (command == "log") {
        Print(LogOf(MainWindow(caption)));
    } else if (command == "progress") {
        Print(ProgressOf(MainWindow(caption)) + "\n");
    } else if (command == "focus") {
        const HWND focus = FocusOf(MainWindow(caption));
        Print(focus != nullptr ? ClassOf(focus) + "|" + TextOf(focus) + "\n" : "none\n");
    } else if (command == "rect") {
        RECT r{};
        GetWindowRect(MainWindow(caption), &r);
        Print(Describe(r) + "\n");
    } else if (command == "client") {
        RECT r{};
        GetClientRect(MainWindow(caption), &r);
        Print(std::to_string(r.right) + " " + std::to_string(r.bottom) + "\n");
    } else if (command == "box-rect") {
        RECT r{};
        GetWindowRect(WaitForTopLevel(caption, "#32770", 10000), &r);
        Print(Describe(r) + "\n");
    } else if (command == "click" && args.size() == 3) {
        PostMessageW(ButtonByText(MainWindow(caption), args[2]), BM_CLICK, 0, 0);
    } else if (command == "press" && args.size() == 3) {
        // Found by its id without asking the window anything, so it is pressed at the installer's
        // next pump even while a run sleeps.
        const HWND control = GetDlgItem(MainWindow(caption), static_cast<int>(number(2)));
        if (control == nullptr) {
            Fail("no control " + args[2]);
        }
        PostMessageW(control, BM_CLICK, 0, 0);
    } else if (command == "keys" && args.size() >= 3) {
        TypeKeys(MainWindow(caption), std::vector<std::string>(args.begin() + 2, args.end()));
    } else if (command == "wait-focus" && args.size() == 4) {
        const HWND window = MainWindow(caption);
        if (!PollUntil(number(3), [&] { return FocusName(window) == args[2]; })) {
            Fail("the focus is on " + FocusName(window) + ", not on " + args[2]);
        }
    } else if (command == "probe" && args.size() == 3) {
        ProbeAnswers(MainWindow(caption), number(2));
    } else if (command == "probe-until-enabled" && args.size() == 4) {
        ProbeAnswers(MainWindow(caption), number(3), static_cast<int>(number(2)));
    } else if (command == "close") {
        PostMessageW(MainWindow(caption), WM_CLOSE, 0, 0);
    } else if (command == "resize" && args.size() == 4) {
        SetWindowPos(MainWindow(caption), nullptr, 0, 0, static_cast<int>(number(2)), static_cast<int>(number(3)),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (command == "dpi-changed" && args.size() == 7) {
        const int left = static_cast<int>(std::stol(args[3]));
        const int top = static_cast<int>(std::stol(args[4]));
        const RECT suggested{left, top, left + static_cast<int>(number(5)), top + static_cast<int>(number(6))};
        SendDpiChange(MainWindow(caption), static_cast<int>(number(2)), suggested);
    } else if (command == "wait-log" && args.size() == 4) {
        const HWND window = MainWindow(caption);
        const std::string line = args[2] + "\r\n";
        std::string log;
        if (!PollUntil(number(3), [&] { return (log = LogOf(window)).find(line) != std::string::npos; })) {
            Fail("the log never showed \"" + args[2] + "\"");
        }
        // The log as it was then: the window may be closed at once afterwards.
        Print(log);
    } else if (command == "wait-button" && args.size() == 5) {
        const HWND button = ButtonByText(MainWindow(caption), args[2]);
        const bool wanted = args[3] == "enabled";
        if (!PollUntil(number(4), [&] { return (IsWindowEnabled(button) != FALSE) == wanted; })) {
            Fail("button \"" + args[2] + "\" never became " + args[3]);
        }
    } else if (command == "wait-control" && args.size() == 5) {
        // By its id, which needs no answer from the installer: a state that lasts only while a run
        // sleeps is seen all the same.
        const HWND control = GetDlgItem(MainWindow(caption), static_cast<int>(number(2)));
        const bool wanted = args[3] == "enabled";
        if (control == nullptr) {
            Fail("no control " + args[2]);
        }
        if (!PollUntil(number(4), [&] { return (IsWindowEnabled(control) != FALSE) == wanted; })) {
            Fail("control " + args[2] + " never became " + args[3]);
        }
    } else if (command == "box" && args.size() == 3) {
        const HWND box = WaitForTopLevel(caption, "#32770", number(2));
        const HWND text = GetDlgItem(box, 0xFFFF);
        Print(text != nullptr ? TextOf(text) + "\n" : "\n");
    } else if (command == "ok") {
        PostMessageW(WaitForTopLevel(caption, "#32770", 10000), WM_COMMAND, IDOK, 0);
    } else if (command == "box-buttons") {
        Print(BoxButtons(WaitForTopLevel(caption, "#32770", 10000)));
    } else if (command == "box-press" && args.size() == 3) {
        const HWND box = WaitForTopLevel(caption, "#32770", 10000);
        const WPARAM button = BoxButtonId(box, args[2]);
        if (button == 0) {
            Fail("no button " + args[2]);
        }
        PostMessageW(box, WM_COMMAND, button, 0);
    } else if (command == "box-keys" && args.size() >= 3) {
        TypeKeys(WaitForTopLevel(caption, "#32770", 10000), std::vector<std::string>(args.begin() + 2, args.end()));
    } else if (command == "set-event") {
        SetNamedEvent(caption);
    } else if (command == "wait-event" && args.size() == 3) {
        WaitForEvent(caption, number(2));
    } else if (command == "no-box") {
        if (FindTopLevel(caption, "#32770") != nullptr) {
            Fail("a message box \"" + caption + "\" is open");
        }
    } else if (command == "gone" && args.size() == 3) {
        if (!PollUntil(number(2), [&] { return FindTopLevel(caption, nullptr) == nullptr; })) {
            Fail("window \"" + caption + "\" is still there");
        }
    } else if (command == "owner") {
        const HWND owner = GetWindow(MainWindow(caption), GW_OWNER);
        Print((owner != nullptr ? CaptionOf(owner) : "none") + "\n");
    } else if (command == "state") {
        Print(StateOf(MainWindow(caption)) + "\n");
    } else if (command == "wait-state" && args.size() == 4) {
        const HWND window = MainWindow(caption);
        if (!PollUntil(number(3), [&] { return StateOf(window) == args[2]; })) {
            Fail("window \"" + caption + "\" stays " + StateOf(window));
        }
    } else if (command == "taskbar") {
        Print(HasTaskBarButton(MainWindow(caption)) ? "button\n" : "none\n");
    } else if (command == "syscommand" && args.size() == 3) {
        // Posted, as the task bar and the window frame post them.
        PostMessageW(MainWindow(caption), WM_SYSCOMMAND, SysCommand(args[2]), 0);
    } else if (command == "activate") {
        SetForegroundWindow(MainWindow(caption));
    } else if (command == "wait-active" && args.size() == 4) {
        const HWND window = MainWindow(caption);
        if (!PollUntil(number(3), [&] { return ActiveOf(window) == args[2]; })) {
            Fail("the active window is \"" + ActiveOf(window) + "\"");
        }
    } else if (command == "text-size" && args.size() == 4) {
        Print(TextSize(caption, std::stoi(args[2]), args[3]) + "\n");
    } else if (command == "folder-open" && args.size() == 3) {
        const HWND owner = MainWindow(caption);
        if (!PollUntil(number(2), [&] {
                const HWND dialog = FindFolderDialog(owner);
                return dialog != nullptr && FolderDialogReady(dialog);
            })) {
            Fail("no folder dialog opened");
        }
    } else if (command == "folder-selected") {
        Print(SelectedFolder(FolderDialog(MainWindow(caption))) + "\n");
    } else if (command == "folder-pick" && args.size() == 3) {
        PickFolder(FolderDialog(MainWindow(caption)), args[2]);
    } else if (command == "folder-cancel") {
        CloseFolderDialog(FolderDialog(MainWindow(caption)), IDCANCEL);
    } else if (command == "no-folder-dialog") {
        if (FindFolderDialog(MainWindow(caption)) != nullptr) {
            Fail("a folder dialog is open");
        }
    } else {
        return Usage();
    }
    return 0;
}
