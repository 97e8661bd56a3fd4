// TalvoCheck CD-FOLDER [--install FOLDER] [--report] [--json] [--fixed FILE]
//
// Carries out the installer's own run of the CD's script on a dry-run system and reports what
// looks wrong in it and, with --report, line by line what the installer will do.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/UnicodeCase.h"
#include "platform/UniqueHandle.h"
#include "platform/WindowsPath.h"
#include "tools/talvocheck/CdImage.h"
#include "tools/talvocheck/Check.h"
#include "tools/talvocheck/DryRunPaths.h"
#include "tools/talvocheck/FixedCopy.h"
#include "tools/talvocheck/Host.h"
#include "tools/talvocheck/Report.h"

namespace {

using namespace talvo::check;

// How the CD and the installation folder look to the installer when the checker is not on Windows.
using UniqueFile = talvo::UniqueHandle<std::FILE*, std::fclose>;

const char* const kCdStandIn = "X:\\CD";
// A burned CD is a drive's root.
const char* const kImageStandIn = "D:\\";
const char* const kInstallStandIn = "C:\\Talvo";

constexpr int kCannotCheck = 3;
// Far above any CD's script (a few hundred lines), far below what would exhaust the memory.
constexpr std::uint64_t kLargestScript = 64ull << 20;

const char* const kUsage =
    "usage: TalvoCheck CD-FOLDER [--install FOLDER] [--report] [--json] [--fixed FILE]\n"
    "       TalvoCheck CD-IMAGE [--install FOLDER] [--report] [--json]\n"
    "       TalvoCheck --version\n"
    "\n"
    "Finds what looks wrong in the CD's \"data.txt\" by carrying out the installer's run of it.\n"
    "\n"
    "  CD-FOLDER         the folder that will be the CD's root, holding \"data.txt\"; or a CD's drive\n"
    "  CD-IMAGE          an ISO image of the CD, checked as Windows reads it (Linux only: on Windows,\n"
    "                    mount the image with a double-click in Explorer and check its drive, E:\\)\n"
    "  --install FOLDER  check against this Talvo installation folder instead of an empty stand-in\n"
    "  --report          show, line by line, what the installer will do\n"
    "  --json            write the report as one JSON document (UTF-8)\n"
    "  --fixed FILE      also write a corrected copy of \"data.txt\" to FILE: CR LF line ends,\n"
    "                    Windows-1252 text, no byte-order mark\n"
    "  --version         show the version of the installer that this checks for\n"
    "  -h, --help        show this text\n"
    "\n"
    "Exit status: 0 no findings, 1 warnings only, 2 errors, 3 the check could not be made.\n";

// Arguments that do not make a command: the usage hint follows.
struct UsageError {
    std::string message;
};
// A folder or file given that cannot be checked or written: what went wrong, naming what was typed.
struct InputError {
    std::string message;
};

struct Options {
    bool help = false;
    bool version = false;
    std::string cd;
    std::optional<std::string> install;
    std::optional<std::string> fixed;
    bool json = false;
    bool report = false;
};

Options ParseArguments(const std::vector<std::string>& arguments)
{
    Options options;
    bool haveCd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&](const char* name) {
            if (i + 1 >= arguments.size()) {
                throw UsageError{std::string(name) + " needs a value"};
            }
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--report") {
            options.report = true;
        } else if (argument == "--install") {
            options.install = value("--install");
        } else if (argument == "--fixed") {
            options.fixed = value("--fixed");
        } else if (!argument.empty() && argument.front() == '-') {
            throw UsageError{"unknown option \"" + argument + "\""};
        } else if (haveCd) {
            throw UsageError{"more than one CD folder: \"" + options.cd + "\" and \"" + argument + "\""};
        } else {
            options.cd = argument;
            haveCd = true;
        }
    }
    if (!haveCd && !options.help && !options.version) {
        throw UsageError{"no CD folder given"};
    }
    return options;
}

void Write(const std::string& text)
{
    WriteHostText(HostStream::Output, text);
}

void WriteError(const std::string& text)
{
    WriteHostText(HostStream::Errors, "TalvoCheck: " + text + "\n");
}

// The C runtime's words for why the last call failed.
std::string LastReason()
{
    return std::strerror(errno);
}

std::string ReadHostFile(const std::string& path, const std::string& typed)
{
    const UniqueFile file(OpenHostFile(path, "rb"));
    if (!file) {
        throw InputError{"cannot read \"" + typed + "\": " + LastReason()};
    }
    std::string bytes;
    char buffer[64 * 1024];
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, file.get())) {
        bytes.append(buffer, count);
    }
    if (std::ferror(file.get())) {
        throw InputError{"cannot read \"" + typed + "\": " + LastReason()};
    }
    return bytes;
}

// True for a path that the CD and Windows take for the script, though the author's disk may not:
// "DATA.TXT" or "data.txt." in the CD folder.
bool NamesTheScriptOnTheCd(const std::string& typed, const std::string& cdFolder)
{
    const std::size_t separator = typed.find_last_of(kHostSeparators);
    const std::string folder = separator == std::string::npos ? "." : typed.substr(0, separator + 1);
    const std::string name = separator == std::string::npos ? typed : typed.substr(separator + 1);
    const std::optional<std::string> windowsName = HostNameAsUtf8(name);
    return windowsName && talvo::FoldCase(talvo::WithoutTrailingBlanksAndDots(*windowsName)) == "DATA.TXT" &&
           SameHostFile(folder, cdFolder);
}

// Writes the corrected copy of the script; never over the script itself.
void WriteFixedCopy(const DryRunPaths& paths, const Options& options)
{
    const std::string& typed = *options.fixed;
    const DryRunPaths::HostFile script = paths.hostFile(paths.cdPath() + "\\data.txt");
    const std::string scriptTyped = JoinHostPath(options.cd, "data.txt");
    if (script.error != 0) {
        throw InputError{"no corrected copy: the script \"" + scriptTyped + "\" cannot be read"};
    }
    if (SameHostFile(script.path, typed) || NamesTheScriptOnTheCd(typed, options.cd)) {
        throw InputError{"\"" + typed + "\" is the script itself; the corrected copy must go to another file"};
    }
    // Writing to a FIFO would wait for a reader, to a device never end.
    const HostFileInfo::Type there = InspectHostFile(typed).type;
    if (there != HostFileInfo::Type::Missing && there != HostFileInfo::Type::File) {
        throw InputError{"\"" + typed + "\" is " + HostTypeName(there) +
                         ", not a file; the corrected copy must go to a file"};
    }
    const FixedScript fixed = FixScript(ReadHostFile(script.path, scriptTyped));
    if (fixed.refusal && fixed.refusal->unconvertible) {
        throw InputError{"\"" + scriptTyped + "\" is " + fixed.refusal->unconvertible +
                         "; no corrected copy written to \"" + typed + "\""};
    }
    if (fixed.refusal && fixed.refusal->invalidUtf16) {
        throw InputError{"\"" + scriptTyped +
                         "\" starts as UTF-16 but is none (an odd number of bytes, or half of a surrogate pair); "
                         "no corrected copy written to \"" +
                         typed + "\""};
    }
    if (fixed.refusal) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(fixed.refusal->character));
        throw InputError{"line " + std::to_string(fixed.refusal->line) + " of \"" + scriptTyped +
                         "\" holds the character " + code +
                         ", which Windows-1252 cannot hold; no corrected copy written to \"" + typed + "\""};
    }
    if (const std::optional<std::string> reason = ReplaceHostFile(typed, fixed.bytes)) {
        throw InputError{"cannot write \"" + typed + "\": " + *reason + "; a file there is left as it was"};
    }
    WriteError("wrote the corrected copy of \"" + scriptTyped + "\" to \"" + typed + "\"");
}

// A script the installer could read but this check cannot: reading it would block for ever (a
// FIFO), never end (a device such as /dev/zero) or not fit into memory.
void RefuseUncheckableScript(const DryRunPaths& paths, const std::string& typed)
{
    const std::string scriptPath = paths.cdPath() + "\\data.txt";
    if (paths.linkOn(scriptPath)) {
        throw InputError{"the script \"" + typed +
                         "\" is a link, not a file: a CD holds no links, so the installer finds no script; nothing "
                         "checked"};
    }
    if (paths.hostTypeOf(scriptPath) == HostFileInfo::Type::Folder) {
        throw InputError{"the script \"" + typed + "\" is a folder, not a file; nothing checked"};
    }
    const DryRunPaths::HostFile script = paths.hostFile(scriptPath);
    if (script.error != 0) {
        return;  // the report gives the installer's own message
    }
    const HostFileInfo info = script.tree->inspect(script.path);
    if (info.type != HostFileInfo::Type::File) {
        throw InputError{"the script \"" + typed + "\" is " + HostTypeName(info.type) +
                         ", not a file; nothing checked"};
    }
    if (info.size > kLargestScript) {
        throw InputError{"the script \"" + typed + "\" holds " + std::to_string(info.size) + " bytes, more than the " +
                         std::to_string(kLargestScript >> 20) +
                         " MiB this check reads (a CD's script holds a few kilobytes); nothing checked"};
    }
}

// Colour for a person at a terminal, unless they have asked for none (https://no-color.org).
bool UseColour()
{
    const char* noColour = std::getenv("NO_COLOR");
    return StandardOutputTakesColour() && (noColour == nullptr || *noColour == '\0');
}

int Run(const Options& options)
{
    std::unique_ptr<FileTree> image;
    if (InspectHostFile(options.cd).type == HostFileInfo::Type::File) {
        if (options.fixed) {
            throw InputError{"--fixed writes a copy of a CD folder's script, not of an image's: give the folder"};
        }
        try {
            image = OpenCdImage(AbsoluteHostPath(options.cd), options.cd);
        } catch (const CdImageError& error) {
            throw InputError{error.message};
        }
    } else if (!HostFolderExists(options.cd)) {
        throw InputError{"the CD folder \"" + options.cd + "\" does not exist or is no folder"};
    }
    if (options.install && !HostFolderExists(*options.install)) {
        throw InputError{"the installation folder \"" + *options.install + "\" does not exist or is no folder"};
    }
    const std::string cdHost = AbsoluteHostPath(options.cd);
    PathRoot cd{image ? kImageStandIn : WindowsPathFor(cdHost, kCdStandIn), cdHost, image ? image.get() : &HostFiles()};
    PathRoot install{kInstallStandIn, std::nullopt};
    const std::string scriptTyped = JoinHostPath(options.cd, "data.txt");
    GivenFolders given{HostNameShown(options.cd), HostNameShown(scriptTyped), std::nullopt};
    if (options.install) {
        const std::string installHost = AbsoluteHostPath(*options.install);
        install = {WindowsPathFor(installHost, kInstallStandIn), installHost};
        given.install = HostNameShown(*options.install);
    }
    const DryRunPaths paths(cd, install);
    RefuseUncheckableScript(paths, scriptTyped);
    if (options.fixed) {
        WriteFixedCopy(paths, options);
    }
    const TextStyle style{UseColour()};
    const std::unique_ptr<ReportWriter> writer = options.json     ? JsonReport(Write)
                                                 : options.report ? TextReport(Write, style)
                                                                  : FindingsReport(Write, style);
    const int status = CheckCd(paths, given, *writer);
    if (status == kCannotCheck) {
        WriteError("the installer cannot read the script \"" + scriptTyped + "\"; the report says why");
    }
    return status;
}

// Started from Explorer, the console would close before anybody could read the report.
void HoldTheConsole()
{
    if (!ConsoleClosesWithThisProcess()) {
        return;
    }
    Write("\nThis window closes when TalvoCheck ends: press Enter to close it.\n");
    FlushHostText(HostStream::Output);
    for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
    }
}

int Main(int argc, char** argv)
{
    try {
        const Options options = ParseArguments(HostArguments(argc, argv));
        if (options.help) {
            Write(kUsage);
            return 0;
        }
        if (options.version) {
            // The installer's own version, as its version resource gives it.
            Write("TalvoCheck " TALVO_INSTALLER_VERSION "\n");
            return 0;
        }
        return Run(options);
    } catch (const UsageError& error) {
        WriteError(error.message + "\n(TalvoCheck --help shows the usage)");
        return kCannotCheck;
    } catch (const InputError& error) {
        WriteError(error.message);
        return kCannotCheck;
    } catch (const std::exception& error) {
        WriteError(error.what());
        return kCannotCheck;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The report goes out as it is made; a large buffer keeps that cheap.
    static char output[1 << 16];
    std::setvbuf(stdout, output, _IOFBF, sizeof output);
    const int status = Main(argc, argv);
    FlushHostText(HostStream::Output);
    FlushHostText(HostStream::Errors);
    HoldTheConsole();
    return status;
}
