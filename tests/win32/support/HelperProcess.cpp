/*
 * Starts the helper program and steers it through two named events, one that the helper sets when
 * it is in place and one that tells it to end. Both events are created before the process, and
 * their names travel on its command line. The constructor waits for the first event, and stop()
 * sets the second and waits for the process to end.
 */
#include "tests/win32/support/HelperProcess.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

#include "platform/win32/Utf16.h"

namespace talvo::testing {

namespace {

constexpr DWORD kStartBoundMs = 20000;

std::string UniqueEventName(const char* role)
{
    static unsigned counter = 0;
    // In process 4321 the first two names are talvo-test-4321-1-ready and talvo-test-4321-2-stop.
    return "talvo-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + "-" + role;
}

UniqueKernelHandle CreateNamedEvent(const std::string& name)
{
    // A manual-reset event stays set, so a signal given before the other side waits is not lost.
    UniqueKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, WideName(name).c_str()));
    if (!event) {
        throw std::runtime_error("cannot create event " + name);
    }
    return event;
}

}  // namespace

std::string TestProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::string program = Utf8FromWide(WideView(path, length));
    return program.substr(0, program.rfind('\\'));
}

std::string HelperProgram()
{
    return TestProgramFolder() + "\\win32_test_helper.exe";
}

HelperProcess::HelperProcess(const std::string& mode, const std::string& argument)
{
    const std::string readyName = UniqueEventName("ready");
    const std::string stopName = UniqueEventName("stop");
    ready_ = CreateNamedEvent(readyName);
    stop_ = CreateNamedEvent(stopName);

    // The argument may hold spaces but no quote and no backslash at its end, which would escape
    // the closing quote.
    std::string commandLine =
        "\"" + HelperProgram() + "\" " + mode + " \"" + argument + "\" " + readyName + " " + stopName;
    // CreateProcessW may write into the command line, so it gets a buffer of its own.
    WideString writable = WideName(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started) ==
        FALSE) {
        throw std::runtime_error("cannot start " + commandLine);
    }
    process_ = UniqueKernelHandle(started.hProcess);
    const UniqueKernelHandle thread(started.hThread);

    // Waiting for the process as well makes a helper that fails early throw at once instead of
    // after 20 seconds.
    const HANDLE either[] = {ready_.get(), process_.get()};
    if (WaitForMultipleObjects(2, either, FALSE, kStartBoundMs) != WAIT_OBJECT_0) {
        throw std::runtime_error("helper did not get ready: " + commandLine);
    }
}

HelperProcess::~HelperProcess()
{
    stop();
}

void HelperProcess::stop()
{
    // The handle is empty after the first stop, so the destructor may follow an explicit call.
    if (process_) {
        SetEvent(stop_.get());
        WaitForSingleObject(process_.get(), kStartBoundMs);
        process_.reset();
    }
}

}  // namespace talvo::testing
