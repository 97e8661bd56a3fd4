// How long the look before the first change takes under Wine (the CD's files, the free space and
// the files in use), against the time the run's copies of the same files then take: on the real
// system services, a CD of ENTRIES file entries whose targets all exist in the installation
// folder. Also the run's whole time before its first change, the look included. The run's fixed
// pauses and window polls are left out: they belong to none of the figures.
//
//   look_bench [ENTRIES...]   (default 100 1000 5000)

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "install/InstallationRun.h"
#include "install/LookBeforeChange.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/win32/support/Files.h"
#include "tests/win32/support/TempFolder.h"

namespace talvo::bench {
namespace {

constexpr std::size_t kFileSize = 16 * 1024;
constexpr int kFilesPerFolder = 100;
constexpr int kLooks = 3;

double Now()
{
    static const LONGLONG frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency);
}

// The real system, without the run's pauses and with no window of the updater or the manager ever
// open; it notes when the first copy begins and how long the copies take.
class TimedOs : public Win32OsServices {
public:
    void sleep(unsigned) override {}
    bool windowExists(const std::string&) override { return false; }
    FileResult copyFile(const std::string& source, const std::string& target) override
    {
        const double begin = Now();
        if (firstCopy == 0) {
            firstCopy = begin;
        }
        const FileResult result = Win32OsServices::copyFile(source, target);
        copies += Now() - begin;
        copied += result.ok() ? 1 : 0;
        return result;
    }

    double firstCopy = 0;
    double copies = 0;
    int copied = 0;
};

// The main window reduced to nothing: the bench's CD gives the look nothing to show.
class NoWindow : public WindowOperations {
public:
    void logLine(const std::string&) override {}
    void clearLog() override {}
    void setProgressMax(int) override {}
    void setProgressPosition(int) override {}
    void stepProgress() override {}
    void enableStart(bool) override {}
    void enableClose(bool) override {}
    void showErrorBox(const std::string& text, const std::string&) override { Box(text); }
    BoxAnswer showRetryBox(const std::string& text, const std::string&) override { return Box(text); }
    BoxAnswer showCancelTryContinueBox(const std::string& text, const std::string&) override { return Box(text); }
    void pump() override {}
    void answerSentMessages() override {}
    bool endRequested() override { return false; }

    bool boxShown = false;

private:
    BoxAnswer Box(const std::string& text)
    {
        std::fprintf(stderr, "look_bench: the run showed a box: %s\n", text.c_str());
        boxShown = true;
        return BoxAnswer::Cancel;
    }
};

std::string EntryName(int i)
{
    return "Daten\\Teil" + std::to_string(i / kFilesPerFolder) + "\\datei" + std::to_string(i) + ".dat";
}

// A CD of `entries` files of kFileSize bytes, each one replacing a file of the installation.
void LayOut(const testing::TempFolder& root, int entries)
{
    const std::string cd = root / "CD";
    const std::string install = root / "Talvo";
    for (const std::string& base : {cd, install}) {
        CreateDirectoryW(WideName(base).c_str(), nullptr);
        CreateDirectoryW(WideName(base + "\\Daten").c_str(), nullptr);
        for (int folder = 0; folder * kFilesPerFolder < entries; ++folder) {
            CreateDirectoryW(WideName(base + "\\Daten\\Teil" + std::to_string(folder)).c_str(), nullptr);
        }
    }
    testing::WriteTextFile(install + "\\talvo.exe", "MZ");
    std::string script = "[Updates]\r\n";
    for (int i = 0; i < entries; ++i) {
        testing::WriteTextFile(cd + "\\" + EntryName(i), std::string(kFileSize, 'n'));
        testing::WriteTextFile(install + "\\" + EntryName(i), std::string(kFileSize, 'a'));
        script += EntryName(i) + "\r\n";
    }
    testing::WriteTextFile(cd + "\\data.txt", script + "[Add-Ons]\r\n");
}

bool Measure(int entries)
{
    const testing::TempFolder root;
    LayOut(root, entries);
    if (SetCurrentDirectoryW(WideName(root / "CD").c_str()) == FALSE) {
        std::fprintf(stderr, "look_bench: cannot enter the CD folder\n");
        return false;
    }
    TimedOs os;
    // The median of a few looks: the first one also meets the file system's caches cold.
    std::vector<double> looks;
    for (int i = 0; i < kLooks; ++i) {
        const double lookStart = Now();
        const LookFindings found = LookBeforeFirstChange(os, root / "CD\\data.txt", root / "Talvo", [] {});
        looks.push_back(Now() - lookStart);
        if (found.any()) {
            std::fprintf(stderr, "look_bench: the look found something on the bench's CD\n");
            return false;
        }
    }
    std::nth_element(looks.begin(), looks.begin() + kLooks / 2, looks.end());
    const double look = looks[kLooks / 2];
    NoWindow window;
    const double start = Now();
    RunInstallation(os, window, root / "Talvo");
    SetCurrentDirectoryW(L"C:\\");
    if (window.boxShown || os.copied != entries) {
        std::fprintf(stderr, "look_bench: %d of %d files copied\n", os.copied, entries);
        return false;
    }
    const double before = os.firstCopy - start;
    std::printf(
        "%5d entries: the look %8.1f ms, the copies %8.1f ms, ratio %.3f (the run before its first change "
        "%.1f ms)\n",
        entries, look * 1000, os.copies * 1000, look / os.copies, before * 1000);
    return true;
}

}  // namespace
}  // namespace talvo::bench

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {100, 1000, 5000};
    }
    std::printf("file entries of %u bytes, every target present\n", static_cast<unsigned>(talvo::bench::kFileSize));
    for (int entries : sizes) {
        if (entries <= 0 || !talvo::bench::Measure(entries)) {
            return 1;
        }
    }
    return 0;
}
