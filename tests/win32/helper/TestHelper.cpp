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

#include <cstdio>
#include <string>

#include "platform/win32/Win32Handles.h"

namespace {

using talvo::UniqueKernelHandle;
using UniqueFile = talvo::UniqueHandle<FILE*, std::fclose>;

constexpr DWORD kBoundMs = 60000;

UniqueKernelHandle OpenNamedEvent(const char* name)
{
    return UniqueKernelHandle(CreateEventA(nullptr, TRUE, FALSE, name));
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
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            DispatchMessageA(&message);
        }
    }
}

int HoldWindow(const char* title, const char* ready, const char* stop)
{
    // No WS_VISIBLE: the window exists but is never shown.
    const HWND window = CreateWindowExA(0, "STATIC", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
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

int HoldFile(const char* path, DWORD sharing, const char* ready, const char* stop)
{
    const HANDLE file =
        CreateFileA(path, GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

int Echo(int argc, char** argv)
{
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    std::string text = std::string(folder) + "\n";
    for (int i = 3; i < argc; ++i) {
        text += std::string(argv[i]) + "\n";
    }
    // Written under another name first, so the test never reads a half-written file.
    const std::string target = argv[2];
    const std::string partial = target + ".part";
    {
        const UniqueFile out(std::fopen(partial.c_str(), "wb"));
        if (!out) {
            return 2;
        }
        std::fwrite(text.data(), 1, text.size(), out.get());
    }
    return MoveFileA(partial.c_str(), target.c_str()) != FALSE ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "window" && argc == 5) {
        return HoldWindow(argv[2], argv[3], argv[4]);
    }
    if (mode == "hold" && argc == 5) {
        return HoldFile(argv[2], FILE_SHARE_READ | FILE_SHARE_WRITE, argv[3], argv[4]);
    }
    if (mode == "lock" && argc == 5) {
        return HoldFile(argv[2], 0, argv[3], argv[4]);
    }
    if (mode == "echo" && argc >= 3) {
        return Echo(argc, argv);
    }
    return 1;
}
