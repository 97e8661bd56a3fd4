// How long the look's read of the CD takes under Wine against one plain read of the same files
// with the same block size: on the real system services, a CD of MEGABYTES of files in entries of
// 4 MiB each, whose targets all exist. The look's read runs from its first block to the look's end;
// the plain read opens each file and reads it to its end, nothing else. The whole look, its other
// questions included, is shown beside them. Both reads meet the files in the system's cache (the
// first round warms it), so the ratio shows what the look's read costs beyond the reading itself,
// which a real drive's speed then dwarfs.
//
//   cd_read_bench [MEGABYTES...]   (default 100 1024)

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "install/CdReading.h"
#include "install/LookBeforeChange.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/win32/support/Files.h"
#include "tests/win32/support/TempFolder.h"

namespace talvo::bench {
namespace {

constexpr std::size_t kFileSize = 4 * 1024 * 1024;
constexpr int kRounds = 3;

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

std::string EntryName(int i)
{
    return "Daten\\datei" + std::to_string(i) + ".dat";
}

// Follows the read as the run does, without a window.
class CountingReader : public CdReadWatcher {
public:
    void readingBegins(std::uint64_t totalBytes) override
    {
        total = totalBytes;
        began = Now();
    }
    bool bytesRead(std::uint64_t done) override
    {
        read = done;
        return true;
    }

    std::uint64_t total = 0;
    std::uint64_t read = 0;
    double began = 0;
};

// Every file once, from its first byte to its last, in blocks as large as the look's.
bool PlainRead(const std::vector<std::string>& files, std::uint64_t& bytes)
{
    std::vector<char> buffer(kCdReadBlock);
    for (const std::string& file : files) {
        const HANDLE opened = CreateFileW(WideName(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            return false;
        }
        const UniqueKernelHandle owner(opened);
        DWORD got = 0;
        do {
            if (ReadFile(owner.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) == FALSE) {
                return false;
            }
            bytes += got;
        } while (got != 0);
    }
    return true;
}

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

bool Measure(int megabytes)
{
    const testing::TempFolder root;
    const std::string cd = root / "CD";
    const std::string install = root / "Talvo";
    const int entries =
        static_cast<int>((static_cast<std::uint64_t>(megabytes) * 1024 * 1024 + kFileSize - 1) / kFileSize);
    std::vector<std::string> files;
    std::string script = "[Updates]\r\n";
    for (const std::string& base : {cd, install}) {
        CreateDirectoryW(WideName(base).c_str(), nullptr);
        CreateDirectoryW(WideName(base + "\\Daten").c_str(), nullptr);
    }
    testing::WriteTextFile(install + "\\talvo.exe", "MZ");
    const std::string content(kFileSize, 'n');
    for (int i = 0; i < entries; ++i) {
        files.push_back(cd + "\\" + EntryName(i));
        testing::WriteTextFile(files.back(), content);
        testing::WriteTextFile(install + "\\" + EntryName(i), "alt");
        script += EntryName(i) + "\r\n";
    }
    testing::WriteTextFile(cd + "\\data.txt", script + "[Add-Ons]\r\n");
    if (SetCurrentDirectoryW(WideName(cd).c_str()) == FALSE) {
        std::fprintf(stderr, "cd_read_bench: cannot enter the CD folder\n");
        return false;
    }
    Win32OsServices os;
    std::vector<double> looks;
    std::vector<double> reads;
    std::vector<double> plains;
    // A round before the measured ones brings the files into the cache for both.
    for (int round = 0; round <= kRounds; ++round) {
        std::uint64_t plainBytes = 0;
        const double plainStart = Now();
        if (!PlainRead(files, plainBytes)) {
            std::fprintf(stderr, "cd_read_bench: the plain read failed\n");
            return false;
        }
        const double plain = Now() - plainStart;
        CountingReader reader;
        const double lookStart = Now();
        const LookFindings found = LookBeforeFirstChange(
            os, cd + "\\data.txt", install, [] {}, &reader);
        const double lookEnd = Now();
        if (found.any() || reader.read != plainBytes || plainBytes != static_cast<std::uint64_t>(entries) * kFileSize) {
            std::fprintf(stderr, "cd_read_bench: the look read %llu bytes, the plain read %llu\n",
                         static_cast<unsigned long long>(reader.read), static_cast<unsigned long long>(plainBytes));
            return false;
        }
        if (round > 0) {
            plains.push_back(plain);
            reads.push_back(lookEnd - reader.began);
            looks.push_back(lookEnd - lookStart);
        }
    }
    SetCurrentDirectoryW(L"C:\\");
    const double read = Median(reads);
    const double plain = Median(plains);
    std::printf(
        "%5d MB in %4d files: the look's read %8.1f ms, the plain read %8.1f ms, ratio %.3f (the whole look "
        "%.1f ms)\n",
        megabytes, entries, read * 1000, plain * 1000, read / plain, Median(looks) * 1000);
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
        sizes = {100, 1024};
    }
    std::printf("files of %u bytes read in blocks of %u bytes, the median of %d rounds\n",
                static_cast<unsigned>(talvo::bench::kFileSize), static_cast<unsigned>(talvo::kCdReadBlock),
                talvo::bench::kRounds);
    for (int megabytes : sizes) {
        if (megabytes <= 0 || !talvo::bench::Measure(megabytes)) {
            return 1;
        }
    }
    return 0;
}
