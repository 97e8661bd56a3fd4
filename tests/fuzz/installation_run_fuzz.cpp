// Any bytes as "data.txt": the reader must split them exactly as the line rules say, and the whole
// run on the fakes must end (normally or with the platform's I/O error) without touching anything
// outside the installation folder and with the script closed.
// A run that finds a file in use and is cancelled in its box must have changed nothing.
//
// Input layout: byte 0 chooses the scenario (see Scenario), byte 1 is its parameter, the rest is
// the script. With bit 7 of the parameter set, another program holds alt.dat of the installation
// folder.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/InstallationRun.h"
#include "install/ScriptEntries.h"
#include "install/ScriptReader.h"
#include "platform/PlatformErrors.h"
#include "platform/Utf8.h"
#include "platform/WindowsPath.h"
#include "tests/fake/FakeOsServices.h"
#include "tests/fake/FakeWindow.h"

namespace talvo::testing {
namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.c_str());
    std::abort();
}

void Check(bool condition, const char* what, const std::string& detail = {})
{
    if (!condition) {
        Fail(what, detail);
    }
}

// The line rules written the plain way, over the whole text at once: lines are found in the
// file's Windows-1252 bytes, and each is then handed out as UTF-8.
std::vector<std::string> ReferenceLines(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\x1A'));
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            current += bytes[i];
            continue;
        }
        lines.push_back(Cp1252ToUtf8(current));
        current.clear();
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
        }
    }
    if (!current.empty()) {
        lines.push_back(Cp1252ToUtf8(current));
    }
    return lines;
}

// Hands out the bytes in short pieces, so that every line end and 0x1A falls on a refill.
class ChunkedSource : public ByteSource {
public:
    ChunkedSource(std::string_view bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}

    std::size_t read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::min({size, chunk_, bytes_.size()});
        std::memcpy(buffer, bytes_.data(), count);
        bytes_.remove_prefix(count);
        return count;
    }

private:
    std::string_view bytes_;
    std::size_t chunk_;
};

void CheckReader(std::string_view script, std::size_t chunk, const std::vector<std::string>& expected)
{
    ScriptReader reader(std::make_unique<ChunkedSource>(script, chunk));
    std::vector<std::string> lines;
    while (!reader.atEnd()) {
        lines.push_back(reader.readLine());
    }
    Check(lines == expected, "reader lines differ from the line rules");
    Check(reader.readLine().empty(), "reading past the end gave text");

    ScriptReader skipping(std::make_unique<ChunkedSource>(script, chunk));
    std::size_t skipped = 0;
    while (!skipping.atEnd()) {
        skipping.skipLine();
        ++skipped;
    }
    Check(skipped == expected.size(), "skipping counts differently from reading");

    ScriptReader counting(std::make_unique<ChunkedSource>(script, chunk));
    Check(counting.skipRemainingLines() == static_cast<std::int64_t>(expected.size()),
          "the bulk count differs from the line rules");
    Check(counting.atEnd(), "the bulk count left data behind");
}

bool IsPrefix(const std::vector<std::string>& prefix, const std::vector<std::string>& path)
{
    return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// The fake, with every write checked against the installation folders: a write must lie inside
// one that holds the main executable at that moment. Every path the system is given is one that
// Windows reads as it stands (no byte below 0x20, not too long), and what is started or read lies
// on the CD or in an installation folder.
class GuardedOs : public FakeOsServices {
public:
    using FakeOsServices::FakeOsServices;

    void allowFolder(const std::string& folder) { folders_.push_back(folder); }

    bool fileExists(const std::string& path) override
    {
        checkReadable(path, "file tested");
        return FakeOsServices::fileExists(path);
    }
    bool directoryExists(const std::string& path) override
    {
        checkReadable(path, "folder tested");
        return FakeOsServices::directoryExists(path);
    }
    void createDirectory(const std::string& path) override
    {
        checkReadable(path, "folder created");
        checkInside(path, "folder created");
        FakeOsServices::createDirectory(path);
    }
    FileResult removeDirectory(const std::string& path) override
    {
        checkReadable(path, "folder removed");
        checkInside(path, "folder removed");
        return FakeOsServices::removeDirectory(path);
    }
    FileResult copyFile(const std::string& source, const std::string& target) override
    {
        checkReadable(source, "copy source");
        checkReadable(target, "copy target");
        Check(onCd(source), "copy source", "not on the CD: " + source);
        checkInside(target, "copy target");
        return FakeOsServices::copyFile(source, target);
    }
    FileResult setProtection(const std::string& path, FileProtection protection) override
    {
        checkReadable(path, "attributes changed");
        checkInside(path, "attributes changed");
        return FakeOsServices::setProtection(path, protection);
    }
    FileResult makeWritable(const std::string& path) override
    {
        checkReadable(path, "attributes changed");
        checkInside(path, "attributes changed");
        return FakeOsServices::makeWritable(path);
    }
    FileResult deleteFile(const std::string& path) override
    {
        checkReadable(path, "file deleted");
        checkInside(path, "file deleted");
        return FakeOsServices::deleteFile(path);
    }
    std::int32_t launch(const std::string& file, const std::optional<std::string>& parameters,
                        const std::string& workingFolder) override
    {
        checkReadable(file, "program started");
        Check(onCd(file) || inAFolder(file), "program started", "neither on the CD nor installed: " + file);
        if (parameters) {
            // The updater is given a package of the installation folder, the manager one of the CD
            // followed by its switch.
            const std::string suffix = " /s";
            const bool manager = parameters->size() >= suffix.size() &&
                                 parameters->compare(parameters->size() - suffix.size(), suffix.size(), suffix) == 0;
            const std::string package =
                manager ? parameters->substr(0, parameters->size() - suffix.size()) : *parameters;
            checkReadable(package, "package handed on");
            Check(onCd(package) || inAFolder(package), "package handed on",
                  "neither on the CD nor installed: " + package);
        }
        return FakeOsServices::launch(file, parameters, workingFolder);
    }
    bool fileInUse(const std::string& path) override
    {
        checkReadable(path, "file tested for use");
        Check(inAFolder(path), "file tested for use", "outside the installation folders: " + path);
        return FakeOsServices::fileInUse(path);
    }
    // The run's record lies in the folder that passed the run's first test.
    FileResult appendToFile(const std::string& path, const std::string& start, const std::string& bytes) override
    {
        checkReadable(path, "record written");
        Check(inAFolder(path), "record written", "outside the installation folders: " + path);
        return FakeOsServices::appendToFile(path, start, bytes);
    }
    FileResult renameFile(const std::string& from, const std::string& to) override
    {
        checkReadable(from, "record renamed");
        checkReadable(to, "record renamed to");
        checkInside(from, "record renamed");
        checkInside(to, "record renamed to");
        return FakeOsServices::renameFile(from, to);
    }
    std::unique_ptr<ByteSource> openTextFile(const std::string& path) override
    {
        checkReadable(path, "script opened");
        return FakeOsServices::openTextFile(path);
    }

private:
    static void checkReadable(const std::string& path, const char* what)
    {
        Check(!TooLongForWindows(path), what, "longer than Windows allows: " + std::to_string(PathLength(path)));
        Check(std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }), what,
              "holds a byte below 0x20: " + path);
    }
    bool onCd(const std::string& path)
    {
        return IsPrefix(SplitWindowsPath(currentDirectory()), SplitWindowsPath(path));
    }
    bool inAFolder(const std::string& path) const
    {
        return std::any_of(folders_.begin(), folders_.end(), [&](const std::string& folder) {
            return IsPrefix(SplitWindowsPath(folder), SplitWindowsPath(path));
        });
    }

    void checkInside(const std::string& path, const char* what) const
    {
        // The folder itself may come up (an empty delete entry); the system refuses to copy onto
        // or delete a directory, so only what lies outside it matters.
        const auto resolved = SplitWindowsPath(path);
        const bool inside = std::any_of(folders_.begin(), folders_.end(), [&](const std::string& folder) {
            return IsPrefix(SplitWindowsPath(folder), resolved) && hasFile(folder + "\\talvo.exe");
        });
        Check(inside, what, "outside a valid installation folder: " + path);
        // A ":" below the drive names an alternate data stream or a second drive.
        for (std::size_t i = 1; i < resolved.size(); ++i) {
            Check(resolved[i].find(':') == std::string::npos, what, "holds a ':': " + path);
            Check(!NamesADevice(resolved[i]), what, "names a device: " + path);
        }
    }

    std::vector<std::string> folders_;
};

// A window whose progress steps never pass the maximum: every step follows a line read.
class CheckedWindow : public FakeWindow {
public:
    using FakeWindow::FakeWindow;

    void stepProgress() override
    {
        FakeWindow::stepProgress();
        Check(progressPosition <= progressMax, "progress stepped past its maximum");
    }
};

enum Scenario : std::uint8_t {
    kMainExecutable = 1 << 0,  // talvo.exe is in the installation folder
    kUpdaterFails = 1 << 1,    // the updater's launch gives a negative result
    kWindowsShown = 1 << 2,    // launched programs show their windows for a while
    kPumpActionShift = 3,      // two bits: what a click during pump number 1 + parameter % 16 does
                               // (an invalid folder is one of three, by (parameter >> 4) % 3)
    kReadFailure = 1 << 5,     // reading fails after `parameter` bytes; otherwise, with bit 6 of the
                               // parameter set, copies onto the existing targets fail halfway
    kCdAtDriveRoot = 1 << 6,   // the source folder is "D:\"
    kBlanksInFolder = 1 << 7,  // the installation folder is "C:\Program Files\Talvo"
};

enum class PumpAction { None, ValidFolder, InvalidFolder, SecondRun };

// The targets that exist before the run, with what they hold then and what the CD holds.
struct ReplacedFile {
    const char* name;
    const char* before;
    const char* fromCd;
};
const ReplacedFile kReplacedFiles[] = {{"u1.upd", "old update", "update"},
                                       {"Strecken\\Nord\\a.str", "old strecke", "strecke"}};

void SetUpMachine(GuardedOs& os, std::uint8_t scenario, const std::string& installPath, std::string_view script)
{
    const std::string cd = (scenario & kCdAtDriveRoot) ? "D:" : "D:\\CD";
    os.setCurrentDirectory((scenario & kCdAtDriveRoot) ? "D:\\" : cd);
    os.addFile(cd + "\\data.txt", std::string(script));
    os.addFile(cd + "\\setup.exe");
    os.addFile(cd + "\\pakete\\u1.upd", "update");
    os.addFile(cd + "\\Strecken\\Nord\\a.str", "strecke");
    os.addFile(cd + "\\Read.me", "readme", true);
    os.addFile(cd + "\\addon.tpk", "addon");

    for (const std::string& folder : {installPath, std::string("C:\\Talvo2")}) {
        if (folder == installPath && !(scenario & kMainExecutable)) {
            os.addDirectory(folder);
        } else {
            os.addFile(folder + "\\talvo.exe");
        }
        os.addFile(folder + "\\TalvoUpdate.exe");
        os.addFile(folder + "\\TalvoVerwaltung.exe");
        os.addFile(folder + "\\alt.dat", "old");
        os.addFile(folder + "\\fest.dat", "kept", true);
        for (const ReplacedFile& file : kReplacedFiles) {
            os.addFile(folder + "\\" + file.name, file.before);
        }
        os.allowFolder(folder);
    }
    // A folder without the main executable: nothing may be written there.
    os.addDirectory("C:\\Leer");
    os.addFile("C:\\Leer\\alt.dat", "old");

    FakeOsServices::LaunchEffect updater;
    updater.result = (scenario & kUpdaterFails) ? -1 : 42;
    FakeOsServices::LaunchEffect manager;
    FakeOsServices::LaunchEffect program;
    if (scenario & kWindowsShown) {
        updater.windows = {{"Update Progress", 1000, 2500}, {"Update Completed", 3000, 9000}};
        manager.windows = {{"Talvo-Verwaltung", 0, 7000}};
        program.windows = {{"Setup - Talvo - Der Zugsimulator", 5000, 25000}};
    }
    for (const std::string& folder : {installPath, std::string("C:\\Talvo2"), std::string("C:\\Leer")}) {
        os.onLaunch(folder + "\\TalvoUpdate.exe", updater);
        os.onLaunch(folder + "\\TalvoVerwaltung.exe", manager);
    }
    os.onLaunch(cd + "\\setup.exe", program);
}

void RunOnce(std::uint8_t scenario, std::uint8_t parameter, std::string_view script,
             const std::vector<std::string>& lines)
{
    Trace trace;
    GuardedOs os(trace);
    CheckedWindow window(trace);
    std::string installPath = (scenario & kBlanksInFolder) ? "C:\\Program Files\\Talvo" : "C:\\Talvo";
    SetUpMachine(os, scenario, installPath, script);

    const std::string scriptPath = ((scenario & kCdAtDriveRoot) ? "D:" : "D:\\CD") + std::string("\\data.txt");
    bool failureExpected = false;
    if (scenario & kReadFailure) {
        os.failReadAfter(scriptPath, parameter, 23);
        failureExpected = parameter <= script.size() && std::memchr(script.data(), '\x1A', parameter) == nullptr;
    } else if (parameter & 0x40) {
        for (const std::string& folder : {installPath, std::string("C:\\Talvo2")}) {
            for (const ReplacedFile& file : kReplacedFiles) {
                os.failCopyTo(folder + "\\" + file.name, 112);
            }
        }
    }

    if (parameter & 0x80) {
        os.holdFile(installPath + "\\alt.dat", "Talvo");
    }
    // The box for what is missing on the CD is answered with Weiter: the run goes on to every
    // entry of the script, as it would without the look.
    window.onCancelTryContinueBox = [](const std::string&) { return BoxAnswer::Continue; };
    const auto before = os.files();

    int secondRuns = 0;
    const auto action = static_cast<PumpAction>((scenario >> kPumpActionShift) & 3);
    window.onPump(1 + parameter % 16, [&] {
        switch (action) {
        case PumpAction::None: break;
        case PumpAction::ValidFolder: installPath = "C:\\Talvo2"; break;
        case PumpAction::InvalidFolder:
            switch ((parameter >> 4) % 3) {
            case 0: installPath = "C:\\Leer"; break;
            case 1: installPath = ""; break;  // a cancelled choice before any folder was confirmed
            default: os.removeTree(installPath); break;
            }
            break;
        case PumpAction::SecondRun: {
            const int handles = os.openScriptHandles();
            // The click handler shows the error box; the first run then goes on.
            try {
                RunInstallation(os, window, installPath);
            } catch (const InOutError&) {
            }
            Check(os.openScriptHandles() == handles, "the second run left its script open");
            ++secondRuns;
            break;
        }
        }
    });

    bool failed = false;
    try {
        RunInstallation(os, window, installPath);
    } catch (const InOutError& error) {
        failed = true;
        Check(error.code() == 23 && std::string(error.what()) == "E/A-Fehler 23", "unexpected I/O error", error.what());
    }
    Check(os.openScriptHandles() == 0, "the script is still open at the end of the run");
    Check(failed == failureExpected, "read failure raised differently from where the data ends");
    if (failed) {
        return;
    }

    const auto expectedMax = static_cast<int>(std::max<std::size_t>(2, lines.size()));
    Check(window.progressMax == expectedMax, "progress maximum is not the line count",
          std::to_string(window.progressMax) + " vs " + std::to_string(expectedMax));
    if (lines.empty() || lines.front() != "[Updates]") {
        Check(!window.startEnabled && !window.closeEnabled && window.log.empty(),
              "a wrong header must leave the buttons disabled and the log cleared");
        Check(window.pumps == 0, "a wrong header must stop before any pump");
        return;
    }
    Check(window.startEnabled && window.closeEnabled && window.progressPosition == 0,
          "the run must end with both buttons enabled and the progress at 0");
    Check(!window.log.empty() &&
              (window.log.back() == "Installation abgeschlossen" || window.log.back() == "Installation abgebrochen" ||
               (window.log.back().rfind("Installation mit ", 0) == 0 &&
                window.log.back().find(" abgeschlossen") != std::string::npos)),
          "the run must end with its completion or abort line");
    for (const std::string& folder :
         {std::string("C:\\Talvo"), std::string("C:\\Program Files\\Talvo"), std::string("C:\\Talvo2")}) {
        for (const ReplacedFile& file : kReplacedFiles) {
            const std::string path = folder + "\\" + file.name;
            if (os.hasFile(path)) {
                const std::string content = os.contentOf(path);
                Check(content == file.before || content == file.fromCd, "a copy left a fragment", path);
            }
        }
    }
    Check(secondRuns <= 1, "a pump action ran twice");

    // The box is answered with Abbrechen: the run that showed it must have ended before it changed
    // anything, and before its first pump, where anything else could have happened. Only its record
    // has been written, in the folder it was given.
    const bool boxShown = std::any_of(trace.events.begin(), trace.events.end(),
                                      [](const std::string& event) { return event.rfind("retry box ", 0) == 0; });
    if (boxShown) {
        Check(parameter & 0x80, "a box for files in use with none in use");
        Check(window.pumps == 0 && os.filesExcept(installPath + "\\TalvoInstall.log") == before &&
                  window.log.back() == "Installation abgebrochen",
              "a run cancelled for files in use changed something");
        Check(std::none_of(trace.events.begin(), trace.events.end(),
                           [](const std::string& event) { return event.rfind("launch ", 0) == 0; }),
              "a run cancelled for files in use started a program");
    }
}

}  // namespace
}  // namespace talvo::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvo::testing;
    if (size < 2) {
        return 0;
    }
    const std::uint8_t scenario = data[0];
    const std::uint8_t parameter = data[1];
    const std::string_view script(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::vector<std::string> lines = ReferenceLines(script);

    // Short pieces put every byte on a refill; longer ones let the bulk count see whole rows too.
    CheckReader(script, (parameter & 0x80) ? 60 + (parameter & 0x7F) : 1 + parameter % 13, lines);
    RunOnce(scenario, parameter, script, lines);
    return 0;
}
