// Throughput and peak memory of the script line count on a large generated script, printed next
// to `wc -l` on the same file.
//
//   script_reader_bench [SCRIPT_PATH [SIZE_MB]]   generate, measure, print, remove the script
//   script_reader_bench --count SCRIPT_PATH       count once and print the count (the child whose
//                                                 peak memory is measured)

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ChildProcess.h"
#include "bench/PosixFile.h"
#include "install/ScriptReader.h"
#include "tests/fake/FakeOsServices.h"

namespace talvo::bench {
namespace {

constexpr int kRounds = 7;
constexpr double kMegabyte = 1e6;

// The fake system with its script opened from the real disk: the line count touches nothing else.
class DiskScriptOs : public testing::FakeOsServices {
public:
    DiskScriptOs() : FakeOsServices(trace_) {}
    std::unique_ptr<ByteSource> openTextFile(const std::string& path) override
    {
        return std::make_unique<PosixFile>(path);
    }

private:
    testing::Trace trace_;
};

std::int64_t CountWithReader(const std::string& path)
{
    DiskScriptOs os;
    return CountScriptLines(os, path);
}

// A script shaped like a CD's: a long update section of files in route and vehicle folders with
// some programs and packages, then add-ons and obsolete files; CR LF line ends.
std::uint64_t GenerateScript(const std::string& path, std::uint64_t minimumBytes, std::int64_t& lines)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    std::uint64_t bytes = 0;
    lines = 0;
    const auto put = [&](const std::string& line) {
        out << line << "\r\n";
        bytes += line.size() + 2;
        ++lines;
    };
    const char* const routes[] = {"Nord", "Sued", "Ost", "West", "Bergstrecke", "Kuestenbahn"};
    put("[Updates]");
    const auto updateEntry = [&](std::uint64_t i) {
        const std::string n = std::to_string(i);
        switch (i % 10) {
        case 0: return "Fahrzeuge\\Lok\\BR" + std::to_string(100 + i % 900) + "\\textur_" + n + ".bmp";
        case 1: return "setup_" + n + ".exe";
        case 2: return "pakete\\update_" + n + ".upd";
        case 3: return std::string("abc");
        default:
            return "Strecken\\" + std::string(routes[i % 6]) + "\\Abschnitt" + std::to_string(i % 997) + "\\gleis_" +
                   n + ".str";
        }
    };
    const auto fillUntil = [&](std::uint64_t limit, auto&& entry) {
        std::uint64_t i = 0;
        while (bytes < limit) {
            put(entry(i++));
        }
    };
    fillUntil(minimumBytes * 8 / 10, updateEntry);
    put("[Add-Ons]");
    fillUntil(minimumBytes * 95 / 100,
              [](std::uint64_t i) { return "AddOns\\Paket " + std::to_string(i) + " Version 2.1.tpk"; });
    put("[Delete]");
    fillUntil(minimumBytes, [](std::uint64_t i) { return "Strecken\\Alt\\veraltet_" + std::to_string(i) + ".dat"; });
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    return bytes;
}

// Runs a program to its end and gives its standard output and peak memory.
struct Child {
    std::string output;
    long maxRssKilobytes = 0;
};

Child RunToEnd(const std::vector<std::string>& args, const std::string& outputPath)
{
    const ChildRun run = RunChild(args, outputPath);
    if (run.exitStatus != 0) {
        throw std::runtime_error(args[0] + " failed");
    }
    std::ifstream in(outputPath, std::ios::binary);
    Child child{std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), run.maxRssKilobytes};
    std::remove(outputPath.c_str());
    return child;
}

template <typename F>
double Seconds(F&& measured)
{
    const auto start = std::chrono::steady_clock::now();
    measured();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Measure(const std::string& self, const std::string& path, std::uint64_t sizeMegabytes)
{
    std::int64_t lines = 0;
    const std::uint64_t bytes = GenerateScript(path, sizeMegabytes * 1000 * 1000, lines);
    const std::string emptyPath = path + ".empty";
    std::ofstream(emptyPath, std::ios::binary | std::ios::trunc).close();
    const std::string output = path + ".out";
    std::printf("script: %s, %.1f MB, %lld lines\n", path.c_str(), static_cast<double>(bytes) / kMegabyte,
                static_cast<long long>(lines));

    // Both read from the page cache: one untimed pass fills it.
    // The rounds alternate, so a change in the machine's load meets both alike.
    bool countsAgree = CountWithReader(path) == lines;
    double readerSeconds = 1e300;
    double wcSeconds = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        readerSeconds = std::min(readerSeconds, Seconds([&] { countsAgree &= CountWithReader(path) == lines; }));
        wcSeconds =
            std::min(wcSeconds, Seconds([&] {
                         countsAgree &= std::atoll(RunToEnd({"wc", "-l", path}, output).output.c_str()) == lines;
                     }));
    }

    const Child empty = RunToEnd({self, "--count", emptyPath}, output);
    const Child full = RunToEnd({self, "--count", path}, output);
    countsAgree = countsAgree && std::atoll(empty.output.c_str()) == 0 && std::atoll(full.output.c_str()) == lines;
    std::remove(emptyPath.c_str());
    std::remove(path.c_str());

    const double readerRate = static_cast<double>(bytes) / kMegabyte / readerSeconds;
    const double wcRate = static_cast<double>(bytes) / kMegabyte / wcSeconds;
    const long growth = full.maxRssKilobytes - empty.maxRssKilobytes;
    std::printf("line count (CountScriptLines): %8.0f MB/s  (best of %d: %.4f s)\n", readerRate, kRounds,
                readerSeconds);
    std::printf("wc -l:                         %8.0f MB/s  (best of %d: %.4f s)\n", wcRate, kRounds, wcSeconds);
    std::printf("ratio line count / wc -l:      %8.2f      (goal 1.0 or more; below 0.5 is a defect)\n",
                readerRate / wcRate);
    std::printf("peak memory, empty script:     %8ld KB\n", empty.maxRssKilobytes);
    std::printf("peak memory, large script:     %8ld KB\n", full.maxRssKilobytes);
    std::printf("difference:                    %8ld KB    (goal 1024 KB or less)\n", growth);
    if (!countsAgree) {
        std::fprintf(stderr, "line counts disagree\n");
        return 2;
    }
    return 0;
}

}  // namespace
}  // namespace talvo::bench

int main(int argc, char** argv)
{
    using namespace talvo::bench;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() == 2 && args[0] == "--count") {
            std::printf("%lld\n", static_cast<long long>(CountWithReader(args[1])));
            return 0;
        }
        if (args.size() > 2) {
            std::fprintf(stderr, "usage: %s [SCRIPT_PATH [SIZE_MB]] | --count SCRIPT_PATH\n", argv[0]);
            return 1;
        }
        const char* tmp = std::getenv("TMPDIR");
        const std::string path = !args.empty() ? args[0] : std::string(tmp ? tmp : "/tmp") + "/talvo-bench-data.txt";
        const std::uint64_t size = args.size() > 1 ? std::stoull(args[1]) : 128;
        if (size < 100) {
            std::fprintf(stderr, "the script must be at least 100 MB\n");
            return 1;
        }
        return Measure("/proc/self/exe", path, size);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
