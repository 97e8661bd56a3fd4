// What the main window's log costs under Wine: a run of the real window on the fake system, whose
// script's delete section holds ENTRIES refused entries (of LENGTH characters when given), printed
// next to one bare append to an edit control, and how long the window took to answer a message
// sent to it meanwhile, sampled every 250 ms as a program that checks for hung windows does. The
// fake's sleeps take no time, so the figures are the window's own; its clock is the real one, by
// which the run lets the window answer.
//
//   log_bench [ENTRIES [LENGTH]]   (default 20000 entries)

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "install/RunRecord.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/fake/FakeOsServices.h"
#include "ui/FormTalvoInstUnit.h"
#include "ui/MessageLoop.h"

namespace talvo::bench {
namespace {

constexpr int kStartButton = 101;
constexpr int kBareAppends = 20;
constexpr DWORD kSampleInterval = 250;
// The answer time that the window promises between two entries.
constexpr double kPromisedAnswer = 100;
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

// The fake system with the real clock, so that the run lets the window answer as often as it
// would on Windows.
class RealClockOs : public testing::FakeOsServices {
public:
    using FakeOsServices::FakeOsServices;
    std::uint64_t tickCount() override
    {
        return static_cast<std::uint64_t>(PerformanceTicks() * 1000 / PerformanceTicksPerSecond());
    }
};

// Sends WM_NULL to the window every 250 ms from another thread while the run goes on, and keeps
// how long each answer took, in milliseconds.
class AnswerSampler {
public:
    explicit AnswerSampler(HWND window) : thread_([this, window] { sample(window); }) {}
    ~AnswerSampler() { stop(); }
    AnswerSampler(const AnswerSampler&) = delete;
    AnswerSampler& operator=(const AnswerSampler&) = delete;

    // The answer times, once the sampling has stopped. Called on the window's thread, which
    // answers a sample still under way meanwhile.
    const std::vector<double>& stop()
    {
        running_ = false;
        while (!finished_) {
            AnswerSentMessages();
            Sleep(1);
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        return times_;
    }

private:
    void sample(HWND window)
    {
        while (running_) {
            const Stopwatch watch;
            DWORD_PTR result = 0;
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
            times_.push_back(watch.seconds() * 1000);
            Sleep(kSampleInterval);
        }
        finished_ = true;
    }

    std::atomic<bool> running_{true};
    std::atomic<bool> finished_{false};
    std::vector<double> times_;
    std::thread thread_;
};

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

// Entries that leave the installation folder; each at least `length` characters long.
std::string ScriptWithRefusedDeletes(int entries, std::size_t length)
{
    std::string script = "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\n";
    for (int i = 0; i < entries; ++i) {
        std::string entry = "..\\alt" + std::to_string(i) + ".txt";
        if (entry.size() < length) {
            entry.insert(entry.size() - 4, length - entry.size(), 'x');
        }
        script += entry + "\r\n";
    }
    return script;
}

int LineEnds(HWND edit)
{
    WideString text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    int ends = 0;
    for (std::size_t at = text.find(L"\r\n"); at != WideString::npos; at = text.find(L"\r\n", at + 2)) {
        ++ends;
    }
    return ends;
}

void PrintAnswers(std::vector<double> times)
{
    if (times.empty()) {
        std::printf("answers to a sent message during the run: no sample\n");
        return;
    }
    const auto slow = std::count_if(times.begin(), times.end(), [](double time) { return time > kPromisedAnswer; });
    std::sort(times.begin(), times.end());
    std::printf("answers to a sent message during the run: longest %.0f ms, median %.0f ms, %d of %d over %.0f ms\n",
                times.back(), times[times.size() / 2], static_cast<int>(slow), static_cast<int>(times.size()),
                kPromisedAnswer);
}

int Run(int entries, std::size_t length)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const double bareAppend = BareAppendMilliseconds(instance);

    testing::Trace trace;
    RealClockOs os(trace);
    os.setCurrentDirectory("D:\\CD");
    os.addFile("C:\\Talvo\\talvo.exe");
    os.addFile("D:\\CD\\data.txt", ScriptWithRefusedDeletes(entries, length));
    os.setRegistryValue(kLocalMachine,
                        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Talvo - Der Zugsimulator_is1",
                        "Inno Setup: App Path", kRegSz, std::string("C:\\Talvo\0", 9));
    MessageLoop loop;
    TFormTalvoInst form(os, loop, "Log_bench");
    form.create(instance, nullptr);
    form.show();
    const HWND start = GetDlgItem(form.handle(), kStartButton);

    AnswerSampler sampler(form.handle());
    const Stopwatch watch;
    SendMessageW(form.handle(), WM_COMMAND, MAKEWPARAM(kStartButton, BN_CLICKED), reinterpret_cast<LPARAM>(start));
    const double run = watch.seconds();
    const std::vector<double>& answers = sampler.stop();

    // Five lines before the update section, three before the add-ons, one per entry, two that
    // point to the record and three at the end, each with its line end (the edit control's own
    // count is of wrapped lines).
    const int lines = LineEnds(GetDlgItem(form.handle(), 103));
    const int expected = 5 + 3 + entries + 2 + 3;
    std::printf("one bare append to an edit control: %.1f ms (median of %d)\n", bareAppend, kBareAppends);
    std::printf("one line appended to the run's record on disk: %.3f ms (median of %d)\n", RecordLineMilliseconds(),
                kRecordLines);
    std::printf("run with %d refused delete entries: %.2f s (%.3f ms per entry), %d log lines\n", entries, run,
                run * 1000 / std::max(entries, 1), lines);
    PrintAnswers(answers);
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
    const int length = argc > 2 ? std::atoi(argv[2]) : 0;
    return talvo::bench::Run(entries, static_cast<std::size_t>(std::max(length, 0)));
}
