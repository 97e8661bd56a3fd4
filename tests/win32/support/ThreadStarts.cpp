#include "tests/win32/support/ThreadStarts.h"

#include <windows.h>

#include <tlhelp32.h>

#include <atomic>

#include "platform/win32/Win32Handles.h"

namespace talvo::testing {

namespace {

// Threads that the loader has attached to the program and not yet detached. A thread ended by
// TerminateThread is never detached; the tests end none that way.
std::atomic<int> g_attached{0};

void NTAPI CountAttachedThreads(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_THREAD_ATTACH) {
        ++g_attached;
    } else if (reason == DLL_THREAD_DETACH) {
        --g_attached;
    }
}

// The loader calls every callback between the C runtime's .CRT$XLA and .CRT$XLZ for each thread.
extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK talvoCountAttachedThreads =
    CountAttachedThreads;

// The threads of this process other than the caller, as the system lists them now; -1 when it
// cannot list them.
int OtherThreads()
{
    const HANDLE listed = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (listed == INVALID_HANDLE_VALUE) {
        return -1;
    }
    const UniqueKernelHandle snapshot(listed);
    const DWORD process = GetCurrentProcessId();
    const DWORD caller = GetCurrentThreadId();
    int others = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID == process && entry.th32ThreadID != caller) {
            ++others;
        }
    }
    return others;
}

}  // namespace

int ThreadsNotYetStarted()
{
    // Listed before the count is read: a thread that starts in between is counted as started, and
    // one that ends in between is waited for until the list no longer holds it.
    const int others = OtherThreads();
    if (others < 0) {
        return 0;
    }
    const int started = g_attached.load();
    return others > started ? others - started : 0;
}

bool WaitUntilThreadsStarted(unsigned long limitMs)
{
    const ULONGLONG start = GetTickCount64();
    while (ThreadsNotYetStarted() > 0) {
        if (GetTickCount64() - start >= limitMs) {
            return false;
        }
        Sleep(1);
    }
    return true;
}

}  // namespace talvo::testing
