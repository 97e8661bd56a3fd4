// What the main window's log costs under Wine: a run of the real window on the fake system, whose
// script's delete section holds ENTRIES refused entries, printed next to one bare append to an
// edit control. The fake's sleeps take no time, so the figure is the window's own.
//
//   log_bench [ENTRIES]   (default 20000)

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "install/RunRecord.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/fake/FakeOsServices.h"
#include "ui/FormTalvoInstUnit.h"
#include "ui/MessageLoop.h"

namespace talvo::bench {
namespace {

constexpr int kStartButton = 101;
constexpr int kBareAppends = 20;
constexpr int kRecordLines = 200;

class Stopwatch {
public:
    Stopwatch()
    {
        QueryPerformanceFrequency(&frequency_);
        QueryPerformanceCounter(&start_);
    }
    double seconds() const
    {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return static_cast<double>(now.QuadPart - start_.QuadPart) / static_cast<double>(frequency_.QuadPart);
    }

private:
    LARGE_INTEGER frequency_{};
    LARGE_INTEGER start_{};
};

class Window {
public:
    explicit Window(HWND handle) : handle_(handle)
    {
        if (handle_ == nullptr) {
            std::fputs("log_bench: no window\n", stderr);
            std::exit(1);
        }
    }
    ~Window() { DestroyWindow(handle_); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    HWND get() const { return handle_; }

private:
    HWND handle_;
};

// The median time of one EM_REPLACESEL at the end of a bare multi-line edit, in milliseconds.
double BareAppendMilliseconds(HINSTANCE instance)
{
    const Window edit(
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                        WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                        0, 546, 282, nullptr, nullptr, instance, nullptr));
    const WideString line = WideText("Eintrag übersprungen (unzulässiger Pfad): ..\\alt.txt\r\n");
    std::vector<double> times;
    for (int i = 0; i < kBareAppends; ++i) {
        const Stopwatch watch;
        const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit.get()));
        SendMessageW(edit.get(), EM_SETSEL, end, static_cast<LPARAM>(end));
        SendMessageW(edit.get(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
        times.push_back(watch.seconds() * 1000);
    }
    std::nth_element(times.begin(), times.begin() + kBareAppends / 2, times.end());
    return times[kBareAppends / 2];
}

// The median time of one line appended to the run's record on disk, in milliseconds: each line
// opens the file, writes and closes it again, so that it is there before the run goes on.
double RecordLineMilliseconds()
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::string path = Utf8FromWide(folder) + "log_bench_TalvoInstall.log";
    Win32OsServices os;
    std::vector<double> times;
    for (int i = 0; i < kRecordLines; ++i) {
        const Stopwatch watch;
        AppendToRecord(os, path, "Gelöscht: C:\\Talvo\\Strecken\\Nord\\alt" + std::to_string(i) + ".str");
        times.push_back(watch.seconds() * 1000);
    }
    os.deleteFile(path);
    std::nth_element(times.begin(), times.begin() + kRecordLines / 2, times.end());
    return times[kRecordLines / 2];
}

std::string ScriptWithRefusedDeletes(int entries)
{
    std::string script = "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\n";
    for (int i = 0; i < entries; ++i) {
        script += "..\\alt" + std::to_string(i) + ".txt\r\n";
    }
    return script;
}

int Run(int entries)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const double bareAppend = BareAppendMilliseconds(instance);

    testing::Trace trace;
    testing::FakeOsServices os(trace);
    os.setCurrentDirectory("D:\\CD");
    os.addFile("C:\\Talvo\\talvo.exe");
    os.addFile("D:\\CD\\data.txt", ScriptWithRefusedDeletes(entries));
    os.setRegistryValue(kLocalMachine,
                        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Talvo - Der Zugsimulator_is1",
                        "Inno Setup: App Path", kRegSz, std::string("C:\\Talvo\0", 9));
    MessageLoop loop;
    TFormTalvoInst form(os, loop, "Log_bench");
    form.create(instance, nullptr);
    form.show();
    const HWND start = GetDlgItem(form.handle(), kStartButton);

    const Stopwatch watch;
    SendMessageW(form.handle(), WM_COMMAND, MAKEWPARAM(kStartButton, BN_CLICKED), reinterpret_cast<LPARAM>(start));
    const double run = watch.seconds();

    // Five lines before the update section, three before the add-ons, one per entry, two that
    // point to the record and three at the end; the edit control counts the empty line after the
    // last line end as well.
    const auto lines = static_cast<int>(SendMessageW(GetDlgItem(form.handle(), 103), EM_GETLINECOUNT, 0, 0));
    const int expected = 5 + 3 + entries + 2 + 3 + 1;
    std::printf("one bare append to an edit control: %.1f ms (median of %d)\n", bareAppend, kBareAppends);
    std::printf("one line appended to the run's record on disk: %.3f ms (median of %d)\n", RecordLineMilliseconds(),
                kRecordLines);
    std::printf("run with %d refused delete entries: %.2f s (%.3f ms per entry), %d log lines\n", entries, run,
                run * 1000 / std::max(entries, 1), lines);
    if (lines != expected) {
        std::fprintf(stderr, "log_bench: the log has %d lines, not %d\n", lines, expected);
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace talvo::bench

int main(int argc, char** argv)
{
    const int entries = argc > 1 ? std::atoi(argv[1]) : 20000;
    return talvo::bench::Run(entries);
}
