// A second process for the Win32 tests: something the code under test must see from outside.
//   window <title> <ready event> <stop event>  keeps a hidden top-level window with that title
//   hold <path> <ready event> <stop event>     keeps the file open for writing (sharing read and write)
//   lock <path> <ready event> <stop event>     keeps the file open sharing nothing, as a running
//                                              program holds its own files
//   echo <output file> [words...]              writes its working folder and its words, one a line
// These signal the ready event once in place and end when the stop event is set, or after a bound
// so that a failed test leaves nothing behind. The events are made when they do not exist yet, so
// a script can start the helper and wait for it by the events' names.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"

namespace {

using talvo::UniqueKernelHandle;
using talvo::Utf8FromWide;
using talvo::WideName;
using talvo::WideString;
using UniqueFile = talvo::UniqueHandle<FILE*, std::fclose>;

constexpr DWORD kBoundMs = 60000;

UniqueKernelHandle OpenNamedEvent(const std::string& name)
{
    return UniqueKernelHandle(CreateEventW(nullptr, TRUE, FALSE, WideName(name).c_str()));
}

// Waits for the stop event while handling the thread's messages, as a window's owner must.
void WaitForStop(HANDLE stop)
{
    const DWORD until = GetTickCount() + kBoundMs;
    for (;;) {
        const DWORD now = GetTickCount();
        if (static_cast<LONG>(until - now) <= 0) {
            return;
        }
        if (MsgWaitForMultipleObjects(1, &stop, FALSE, until - now, QS_ALLINPUT) != WAIT_OBJECT_0 + 1) {
            return;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            DispatchMessageW(&message);
        }
    }
}

int HoldWindow(const std::string& title, const std::string& ready, const std::string& stop)
{
    // No WS_VISIBLE: the window exists but is never shown.
    const HWND window = CreateWindowExW(0, L"STATIC", WideName(title).c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        return 2;
    }
    const UniqueKernelHandle stopEvent = OpenNamedEvent(stop);
    // Kept open while the helper is in place: an event whose last handle closes is gone, and one
    // that a script waits for may be opened after it was set.
    const UniqueKernelHandle readyEvent = OpenNamedEvent(ready);
    SetEvent(readyEvent.get());
    WaitForStop(stopEvent.get());
    DestroyWindow(window);
    return 0;
}

int HoldFile(const std::string& path, DWORD sharing, const std::string& ready, const std::string& stop)
{
    const HANDLE file = CreateFileW(WideName(path).c_str(), GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 2;
    }
    const UniqueKernelHandle held(file);
    const UniqueKernelHandle stopEvent = OpenNamedEvent(stop);
    // Kept open while the helper is in place: an event whose last handle closes is gone, and one
    // that a script waits for may be opened after it was set.
    const UniqueKernelHandle readyEvent = OpenNamedEvent(ready);
    SetEvent(readyEvent.get());
    WaitForSingleObject(stopEvent.get(), kBoundMs);
    return 0;
}

// The working folder and the words in UTF-8.
int Echo(const std::vector<std::string>& words)
{
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    std::string text = Utf8FromWide(folder) + "\n";
    for (std::size_t i = 2; i < words.size(); ++i) {
        text += words[i] + "\n";
    }
    // Written under another name first, so the test never reads a half-written file.
    const WideString target = WideName(words[1]);
    const WideString partial = target + L".part";
    {
        const UniqueFile out(_wfopen(partial.c_str(), L"wb"));
        if (!out) {
            return 2;
        }
        std::fwrite(text.data(), 1, text.size(), out.get());
    }
    return MoveFileW(partial.c_str(), target.c_str()) != FALSE ? 0 : 2;
}

// The arguments in UTF-8, without the program's name: the C runtime's went through the code page.
std::vector<std::string> Arguments()
{
    int count = 0;
    const talvo::UniqueArguments wide(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i) {
        arguments.push_back(Utf8FromWide(wide.get()[i]));
    }
    return arguments;
}

}  // namespace

int main()
{
    const std::vector<std::string> arguments = Arguments();
    const std::string mode = arguments.empty() ? "" : arguments[0];
    if (mode == "window" && arguments.size() == 4) {
        return HoldWindow(arguments[1], arguments[2], arguments[3]);
    }
    if (mode == "hold" && arguments.size() == 4) {
        return HoldFile(arguments[1], FILE_SHARE_READ | FILE_SHARE_WRITE, arguments[2], arguments[3]);
    }
    if (mode == "lock" && arguments.size() == 4) {
        return HoldFile(arguments[1], 0, arguments[2], arguments[3]);
    }
    if (mode == "echo" && arguments.size() >= 2) {
        return Echo(arguments);
    }
    return 1;
}
