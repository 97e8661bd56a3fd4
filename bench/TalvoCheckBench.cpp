// Time and peak memory of TalvoCheck on generated CDs of growing size, along two axes: the number
// of script lines (the files it copies spread over many folders) and the number of files in one
// CD folder (each copied by one line). Each row shows the ratio to the row before, scaled to a
// doubling, so a linear program shows 2.0 throughout; and the time of `wc -l` on the same script.
//
//   talvocheck_bench [OPTIONS] WORK_FOLDER -- COMMAND... [--against BASELINE...]
//
// COMMAND runs TalvoCheck (say `build/tools/tools/talvocheck/TalvoCheck`, or `wine TalvoCheck.exe`
// with --windows-paths); the CD folder is appended. BASELINE, another build of it (an older tree),
// runs on the same CDs side by side, and each row then shows its time and memory and the ratios of
// COMMAND's to them. Options:
//   --quick          sizes up to 40,000 lines and 2,000 files, 10 s per run: a run of seconds
//   --max-lines N    the largest script (default 1,000,000 lines)
//   --max-files N    the most files in one folder (default 50,000)
//   --timeout S      a run that takes longer is cut, and the larger sizes of its axis are
//                    skipped (default 120 s)
//   --windows-paths  pass the CD folder as a Windows program under Wine sees it (Z:\...)

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ChildProcess.h"

namespace talvo::bench {
namespace {

struct Options {
    std::string work;
    std::vector<std::string> command;
    std::vector<std::string> baseline;
    long maxLines = 1000000;
    long maxFiles = 50000;
    double timeoutSeconds = 120;
    bool windowsPaths = false;
};

// Runs shorter than this are repeated and the median is shown; longer ones are steady enough.
constexpr double kRepeatBelowSeconds = 5;
constexpr int kRepeats = 3;
constexpr int kWcRounds = 5;

// The pool of files that the lines of the script copy: many folders of moderate size, so that the
// line count grows while no folder does.
constexpr int kPoolFolders = 100;
constexpr int kPoolFilesPerFolder = 100;
constexpr int kPrograms = 10;
constexpr int kPackages = 10;
constexpr int kAddOns = 10;

void MakeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        throw std::runtime_error("cannot create " + path);
    }
}

void MakeFile(const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "x";
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string Numbered(const char* format, long number)
{
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

class Script {
public:
    explicit Script(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc), path_(path) {}
    void line(const std::string& text)
    {
        out_ << text << "\r\n";
        ++lines_;
    }
    long lines() const { return lines_; }
    void close()
    {
        out_.close();
        if (!out_) {
            throw std::runtime_error("cannot write " + path_);
        }
    }

private:
    std::ofstream out_;
    std::string path_;
    long lines_ = 0;
};

void MakePool(const std::string& cd)
{
    for (const char* folder : {"/Strecken", "/programme", "/pakete", "/addons"}) {
        MakeFolder(cd + folder);
    }
    for (int folder = 0; folder < kPoolFolders; ++folder) {
        const std::string path = cd + Numbered("/Strecken/Abschnitt%03ld", folder);
        MakeFolder(path);
        for (int file = 0; file < kPoolFilesPerFolder; ++file) {
            MakeFile(path + Numbered("/gleis_%03ld.str", file));
        }
    }
    for (int i = 0; i < kPrograms; ++i) {
        MakeFile(cd + Numbered("/programme/Patch%02ld.exe", i));
    }
    for (int i = 0; i < kPackages; ++i) {
        MakeFile(cd + Numbered("/pakete/update%02ld.upd", i));
    }
    for (int i = 0; i < kAddOns; ++i) {
        MakeFile(cd + Numbered("/addons/paket%02ld.tad", i));
    }
}

// A CD's script of the given length: 80 % update entries (files of the pool, with a program and a
// package among every twenty), 15 % add-on packages, 5 % obsolete files; every entry is on the CD.
long WriteLinesScript(const std::string& cd, long lines)
{
    Script script(cd + "/data.txt");
    const long updates = lines * 80 / 100;
    const long addOns = lines * 15 / 100;
    script.line("[Updates]");
    for (long i = 0; script.lines() < updates; ++i) {
        if (i % 20 == 0) {
            script.line(Numbered("programme\\Patch%02ld.exe", i / 20 % kPrograms));
        } else if (i % 20 == 1) {
            script.line(Numbered("pakete\\update%02ld.upd", i / 20 % kPackages));
        } else {
            const long file = i % (kPoolFolders * kPoolFilesPerFolder);
            script.line(Numbered("Strecken\\Abschnitt%03ld", file / kPoolFilesPerFolder) +
                        Numbered("\\gleis_%03ld.str", file % kPoolFilesPerFolder));
        }
    }
    script.line("[Add-Ons]");
    for (long i = 0; script.lines() < updates + addOns; ++i) {
        script.line(Numbered("addons\\paket%02ld.tad", i % kAddOns));
    }
    script.line("[Delete]");
    for (long i = 0; script.lines() < lines; ++i) {
        script.line(Numbered("Strecken\\Alt\\veraltet_%ld.dat", i));
    }
    script.close();
    return script.lines();
}

// One CD folder with `files` files, each copied by one line. The folder only grows from one size
// to the next, so the files of the smaller sizes are kept.
long WriteFolderScript(const std::string& cd, long files, long& filesMade)
{
    const std::string folder = cd + "/Strecken/Gross";
    MakeFolder(cd + "/Strecken");
    MakeFolder(folder);
    for (; filesMade < files; ++filesMade) {
        MakeFile(folder + Numbered("/datei_%05ld.str", filesMade));
    }
    Script script(cd + "/data.txt");
    script.line("[Updates]");
    for (long i = 0; i < files; ++i) {
        script.line(Numbered("Strecken\\Gross\\datei_%05ld.str", i));
    }
    script.line("[Add-Ons]");
    script.line("[Delete]");
    script.close();
    return script.lines();
}

std::vector<long> Sizes(long first, long last)
{
    std::vector<long> sizes;
    for (long size = first; size < last; size *= 2) {
        sizes.push_back(size);
    }
    sizes.push_back(last);
    return sizes;
}

std::string CdArgument(const Options& options, const std::string& cd)
{
    if (!options.windowsPaths) {
        return cd;
    }
    std::string path = "Z:" + cd;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Measurement {
    ChildRun run;
    int rounds = 1;
};

Measurement MeasureCheck(const Options& options, const std::vector<std::string>& command, const std::string& cd)
{
    std::vector<std::string> args = command;
    args.push_back(CdArgument(options, cd));
    const std::string report = options.work + "/report.txt";
    Measurement measured{RunChild(args, report, options.timeoutSeconds)};
    if (measured.run.timedOut || measured.run.seconds >= kRepeatBelowSeconds) {
        return measured;
    }
    std::vector<double> seconds{measured.run.seconds};
    for (; measured.rounds < kRepeats; ++measured.rounds) {
        const ChildRun again = RunChild(args, report, options.timeoutSeconds);
        seconds.push_back(again.seconds);
        measured.run.maxRssKilobytes = std::max(measured.run.maxRssKilobytes, again.maxRssKilobytes);
    }
    measured.run.seconds = Median(seconds);
    return measured;
}

double WcSeconds(const std::string& script, long lines)
{
    double best = 1e300;
    const std::string output = script + ".wc";
    for (int round = 0; round < kWcRounds; ++round) {
        best = std::min(best, RunChild({"wc", "-l", script}, output).seconds);
    }
    std::ifstream in(output);
    long counted = -1;
    in >> counted;
    std::remove(output.c_str());
    if (counted != lines) {
        throw std::runtime_error("wc -l counts " + std::to_string(counted) + " lines, the script has " +
                                 std::to_string(lines));
    }
    return best;
}

// The ratio to the row before, scaled to a doubling of the size.
std::string PerDoubling(double value, double previous, long size, long previousSize)
{
    if (previousSize == 0 || previous <= 0) {
        return "-";
    }
    const double steps = std::log2(static_cast<double>(size) / static_cast<double>(previousSize));
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::pow(value / previous, 1 / steps));
    return text;
}

template <typename Write>
void RunAxis(const Options& options, const char* title, const char* unit, const std::vector<long>& sizes,
             Write writeScript)
{
    std::printf("\n%s\n", title);
    std::printf("%10s %9s %7s %9s %7s %9s %9s %9s %9s %6s", unit, "time s", "x/dbl", "peak MiB", "x/dbl", "us/line",
                "KB/line", "wc -l s", "x wc -l", "status");
    if (!options.baseline.empty()) {
        std::printf(" %9s %9s %7s %7s", "base s", "base MiB", "x time", "x mem");
    }
    std::printf("\n");
    long previousSize = 0;
    double previousSeconds = 0;
    double previousMegabytes = 0;
    bool cut = false;
    for (const long size : sizes) {
        if (cut) {
            std::printf("%10ld   skipped (a smaller size ran out of time)\n", size);
            continue;
        }
        const long lines = writeScript(size);
        const double wc = WcSeconds(options.work + "/cd/data.txt", lines);
        const Measurement measured = MeasureCheck(options, options.command, options.work + "/cd");
        const ChildRun& run = measured.run;
        const double megabytes = static_cast<double>(run.maxRssKilobytes) / 1024;
        if (run.timedOut) {
            std::printf("%10ld   cut after %.0f s\n", size, options.timeoutSeconds);
            cut = true;
            continue;
        }
        std::printf("%10ld %9.3f %7s %9.1f %7s %9.2f %9.3f %9.4f %9.0f %6s", size, run.seconds,
                    PerDoubling(run.seconds, previousSeconds, size, previousSize).c_str(), megabytes,
                    PerDoubling(megabytes, previousMegabytes, size, previousSize).c_str(),
                    run.seconds * 1e6 / static_cast<double>(lines),
                    static_cast<double>(run.maxRssKilobytes) / static_cast<double>(lines), wc, run.seconds / wc,
                    run.exitStatus ? std::to_string(*run.exitStatus).c_str() : "signal");
        if (!options.baseline.empty()) {
            const ChildRun base = MeasureCheck(options, options.baseline, options.work + "/cd").run;
            const double baseMegabytes = static_cast<double>(base.maxRssKilobytes) / 1024;
            if (base.timedOut) {
                std::printf("   baseline cut after %.0f s", options.timeoutSeconds);
            } else {
                std::printf(" %9.3f %9.1f %7.2f %7.2f", base.seconds, baseMegabytes, run.seconds / base.seconds,
                            megabytes / baseMegabytes);
            }
        }
        std::printf("%s\n", measured.rounds > 1 ? "" : " (1 run)");
        std::fflush(stdout);
        if (!run.exitStatus || *run.exitStatus > 2) {
            throw std::runtime_error("TalvoCheck could not check the CD; its report is in " + options.work +
                                     "/report.txt");
        }
        previousSize = size;
        previousSeconds = run.seconds;
        previousMegabytes = megabytes;
    }
}

void RemoveTree(const std::string& path)
{
    const std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("cannot remove " + path);
    }
}

int Run(const Options& options)
{
    const std::string cd = options.work + "/cd";
    MakeFolder(options.work);
    std::string command;
    for (const std::string& arg : options.command) {
        command += (command.empty() ? "" : " ") + arg;
    }
    std::printf("TalvoCheck benchmark: %s CD-FOLDER\n", command.c_str());
    if (!options.baseline.empty()) {
        std::string baseline;
        for (const std::string& arg : options.baseline) {
            baseline += (baseline.empty() ? "" : " ") + arg;
        }
        std::printf("against the baseline: %s CD-FOLDER\n", baseline.c_str());
    }
    std::printf("time: median of %d runs below %.0f s, else one; peak memory: the largest resident size\n", kRepeats,
                kRepeatBelowSeconds);
    std::printf(
        "x/dbl: the ratio to the row before, scaled to a doubling (linear: 2.00); a run longer\n"
        "than %.0f s is cut\n",
        options.timeoutSeconds);

    RemoveTree(cd);
    MakeFolder(cd);
    MakePool(cd);
    RunAxis(options, "Script lines (files of 100 folders of 100 files; programs, packages, add-ons, deletes)", "lines",
            Sizes(10000, options.maxLines), [&](long lines) { return WriteLinesScript(cd, lines); });

    RemoveTree(cd);
    MakeFolder(cd);
    long filesMade = 0;
    RunAxis(options, "Files in one CD folder (each copied by one line)", "files", Sizes(1000, options.maxFiles),
            [&](long files) { return WriteFolderScript(cd, files, filesMade); });
    RemoveTree(cd);
    std::remove((options.work + "/report.txt").c_str());
    return 0;
}

std::optional<Options> ParseArguments(int argc, char** argv)
{
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--") {
            ++i;
            break;
        } else if (argument == "--quick") {
            options.maxLines = 40000;
            options.maxFiles = 2000;
            options.timeoutSeconds = 10;
        } else if (argument == "--max-lines" && hasValue) {
            options.maxLines = std::atol(argv[++i]);
        } else if (argument == "--max-files" && hasValue) {
            options.maxFiles = std::atol(argv[++i]);
        } else if (argument == "--timeout" && hasValue) {
            options.timeoutSeconds = std::atof(argv[++i]);
        } else if (argument == "--windows-paths") {
            options.windowsPaths = true;
        } else if (options.work.empty() && !argument.empty() && argument.front() != '-') {
            options.work = argument;
        } else {
            return std::nullopt;
        }
    }
    const auto against = std::find(argv + i, argv + argc, std::string("--against"));
    options.command.assign(argv + i, against);
    if (against != argv + argc) {
        options.baseline.assign(against + 1, argv + argc);
        if (options.baseline.empty()) {
            return std::nullopt;
        }
    }
    if (options.work.empty() || options.work.front() != '/' || options.command.empty() || options.maxLines < 10000 ||
        options.maxFiles < 1000 || options.timeoutSeconds <= 0) {
        return std::nullopt;
    }
    return options;
}

}  // namespace
}  // namespace talvo::bench

int main(int argc, char** argv)
{
    using namespace talvo::bench;
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: %s [--quick] [--max-lines N] [--max-files N] [--timeout S] [--windows-paths] "
                     "ABSOLUTE-WORK-FOLDER -- COMMAND... [--against BASELINE...]\n",
                     argv[0]);
        return 2;
    }
    try {
        return Run(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "talvocheck_bench: %s\n", error.what());
        return 1;
    }
}
