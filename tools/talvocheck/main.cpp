// TalvoCheck CD-FOLDER [--install FOLDER] [--json]
//
// Carries out the installer's own run of the CD's script on a dry-run system and reports, line by
// line, what the installer will do and what looks wrong.

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "tools/talvocheck/Check.h"
#include "tools/talvocheck/DryRunPaths.h"
#include "tools/talvocheck/Host.h"
#include "tools/talvocheck/Report.h"

namespace {

using namespace talvo::check;

// How the CD and the installation folder look to the installer when the checker is not on Windows.
const char* const kCdStandIn = "X:\\CD";
const char* const kInstallStandIn = "C:\\Talvo";

constexpr int kCannotCheck = 3;

struct Options {
    std::string cd;
    std::optional<std::string> install;
    bool json = false;
};

std::optional<Options> ParseArguments(int argc, char** argv)
{
    Options options;
    bool haveCd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--json") {
            options.json = true;
        } else if (argument == "--install" && i + 1 < argc) {
            options.install = argv[++i];
        } else if (!haveCd && !argument.empty() && argument.front() != '-') {
            options.cd = argument;
            haveCd = true;
        } else {
            return std::nullopt;
        }
    }
    return haveCd ? std::optional<Options>(options) : std::nullopt;
}

void Write(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int Run(const Options& options)
{
    const std::string cdHost = AbsoluteHostPath(options.cd);
    PathRoot cd{WindowsPathFor(cdHost, kCdStandIn), cdHost};
    PathRoot install{kInstallStandIn, std::nullopt};
    if (options.install) {
        const std::string installHost = AbsoluteHostPath(*options.install);
        install = {WindowsPathFor(installHost, kInstallStandIn), installHost};
    }
    const CheckReport report = CheckCd(DryRunPaths(cd, install));
    Write(options.json ? JsonReport(report) : ToHostOutput(TextReport(report)));
    return report.exitStatus();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        std::fputs("usage: TalvoCheck CD-FOLDER [--install FOLDER] [--json]\n", stderr);
        return kCannotCheck;
    }
    try {
        return Run(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "TalvoCheck: %s\n", error.what());
        return kCannotCheck;
    }
}
