// Starts each stand-in the way the installer or the shell would and checks what it recorded and
// which windows it showed. The tests run one after another in a Wine prefix of their own (see
// fresh-prefix-run), so no other program's windows or records come between.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "StartRecord.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"

namespace {

using namespace talvo::standins;
using talvo::UniqueKernelHandle;
using talvo::Utf8FromWide;
using talvo::WideName;
using talvo::WideString;
using Clock = std::chrono::steady_clock;

constexpr auto kExitTimeout = std::chrono::seconds(20);

// A new folder below the prefix's temporary folder; the prefix goes away after the test, so the
// folder is not removed here.
std::string makeScratchFolder()
{
    static int counter = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::string folder =
        Utf8FromWide(temp) + "standins-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    EXPECT_TRUE(CreateDirectoryW(WideName(folder).c_str(), nullptr)) << folder;
    return folder;
}

// Copies a stand-in from the build folder, so that its record lands in the scratch folder.
std::string copyStandin(const std::string& program, const std::string& folder)
{
    const std::string target = folder + "\\" + program;
    EXPECT_TRUE(CopyFileW(WideName(programFolder() + "\\" + program).c_str(), WideName(target).c_str(), FALSE))
        << program;
    return target;
}

std::string makeWorkingFolder(const std::string& scratch)
{
    const std::string folder = scratch + "\\Talvo Ordner";
    EXPECT_TRUE(CreateDirectoryW(WideName(folder).c_str(), nullptr));
    return folder;
}

UniqueKernelHandle startProcess(const std::string& commandLine, const std::string& workingFolder)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    WideString writable = WideName(commandLine);
    if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, WideName(workingFolder).c_str(),
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start " << commandLine << ", error " << GetLastError();
        return UniqueKernelHandle();
    }
    const UniqueKernelHandle thread(process.hThread);
    return UniqueKernelHandle(process.hProcess);
}

// Starts a program as the installer does: through the shell, with a parameter text and a
// working folder, not waiting for it.
UniqueKernelHandle shellStart(const std::string& file, const std::string& parameters, const std::string& workingFolder)
{
    const WideString wideFile = WideName(file);
    const WideString wideParameters = WideName(parameters);
    const WideString wideFolder = WideName(workingFolder);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = wideFile.c_str();
    info.lpParameters = wideParameters.c_str();
    info.lpDirectory = wideFolder.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info) || info.hProcess == nullptr) {
        ADD_FAILURE() << "cannot start " << file << ", error " << GetLastError();
        return UniqueKernelHandle();
    }
    return UniqueKernelHandle(info.hProcess);
}

bool hasExited(const UniqueKernelHandle& process)
{
    return WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}

// Waits for the end of any of the processes, up to the bound: for a test that a process must not
// end while it waits for another.
bool anyExitsWithin(const std::vector<HANDLE>& processes, std::chrono::milliseconds bound)
{
    const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(processes.size()), processes.data(), FALSE,
                                                static_cast<DWORD>(bound.count()));
    return result != WAIT_TIMEOUT;
}

DWORD exitCodeOf(const UniqueKernelHandle& process)
{
    const auto waitMs = static_cast<DWORD>(std::chrono::milliseconds(kExitTimeout).count());
    if (WaitForSingleObject(process.get(), waitMs) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the stand-in did not end in time";
        TerminateProcess(process.get(), 99);
        return 99;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    return code;
}

std::vector<StartRecord> recordsIn(const std::string& folder)
{
    std::ifstream file(WideName(folder + "\\" + kRecordFileName).c_str(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return parseRecords(text.str());
}

bool visibleWindowExists(const char* title)
{
    const HWND window = FindWindowW(nullptr, talvo::WideText(title).c_str());
    return window != nullptr && IsWindowVisible(window);
}

// When each title was first and last seen while the process ran, and whether two were ever
// seen at the same time.
struct WindowSightings {
    std::vector<std::string> order;  // titles in the order they first appeared
    std::vector<std::chrono::milliseconds> shown;
    bool overlapped = false;
};

WindowSightings watchWindows(const UniqueKernelHandle& process, const std::vector<const char*>& titles)
{
    WindowSightings sightings;
    std::vector<Clock::time_point> first(titles.size());
    std::vector<Clock::time_point> last(titles.size());
    std::vector<bool> seen(titles.size(), false);
    const auto deadline = Clock::now() + kExitTimeout;
    while (!hasExited(process) && Clock::now() < deadline) {
        int visibleNow = 0;
        for (std::size_t i = 0; i < titles.size(); ++i) {
            if (!visibleWindowExists(titles[i])) {
                continue;
            }
            ++visibleNow;
            last[i] = Clock::now();
            if (!seen[i]) {
                seen[i] = true;
                first[i] = last[i];
                sightings.order.push_back(titles[i]);
            }
        }
        sightings.overlapped = sightings.overlapped || visibleNow > 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (std::size_t i = 0; i < titles.size(); ++i) {
        sightings.shown.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(seen[i] ? last[i] - first[i] : Clock::duration()));
    }
    return sightings;
}

struct RecordingCase {
    const char* name;
    const char* program;
    bool quoted;           // whether the program path is quoted on the command line
    const char* tail;      // what follows the program path on the command line
    const char* recorded;  // the parameter text the stand-in must record
};

class RecordingStandin : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(RecordingStandin, RecordsItsParameterTextAndWorkingFolder)
{
    const RecordingCase& row = GetParam();
    const std::string scratch = makeScratchFolder();
    const std::string working = makeWorkingFolder(scratch);
    const std::string program = copyStandin(row.program, scratch);

    const std::string commandLine = (row.quoted ? "\"" + program + "\"" : program) + row.tail;
    const auto process = startProcess(commandLine, working);
    ASSERT_TRUE(process);
    EXPECT_EQ(exitCodeOf(process), 0u);

    const std::vector<StartRecord> expected{{row.program, working, row.recorded}};
    EXPECT_EQ(recordsIn(scratch), expected);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, RecordingStandin,
    ::testing::Values(
        // As the installer starts a program entry: quoted path, no parameters.
        RecordingCase{"ProgramEntry", "Patch.exe", true, "", ""},
        RecordingCase{"MainProgram", "talvo.exe", false, "", ""},
        // As the shell opens a document with the registered command: path "%1".
        RecordingCase{"ShellOpen", "TalvoStreckenEditor.exe", true, " \"C:\\Spiele\\Talvo\\Strecken\\nord.str\"",
                      "\"C:\\Spiele\\Talvo\\Strecken\\nord.str\""},
        RecordingCase{"UnquotedProgram", "TalvoFahrzeugEditor.exe", false, " C:\\Mit Blank\\br218.lok",
                      "C:\\Mit Blank\\br218.lok"},
        RecordingCase{"FurtherBlanksKept", "TalvoGebaeudeEditor.exe", true, "   haus.ls ", "  haus.ls "},
        RecordingCase{"TabSeparator", "TalvoFuehrerstandEditor.exe", true, "\tfuehrerstand.fst\tmit Tab",
                      "fuehrerstand.fst\tmit Tab"}),
    [](const ::testing::TestParamInfo<RecordingCase>& row) { return std::string(row.param.name); });

TEST(Updater, RecordsThePackageAndShowsProgressThenCompletion)
{
    const std::string scratch = makeScratchFolder();
    const std::string working = makeWorkingFolder(scratch);
    const std::string updater = copyStandin("TalvoUpdate.exe", scratch);
    // The installer passes the package path unquoted, blanks and all.
    const std::string package = "C:\\Program Files\\Talvo\\update1.upd";

    const auto process = shellStart(updater, package, working);
    ASSERT_TRUE(process);
    const WindowSightings sightings = watchWindows(process, {"Update Progress", "Update Completed"});

    EXPECT_EQ(sightings.order, (std::vector<std::string>{"Update Progress", "Update Completed"}));
    EXPECT_FALSE(sightings.overlapped);
    for (const auto shown : sightings.shown) {
        EXPECT_GE(shown.count(), 1000);
        EXPECT_LE(shown.count(), 2500);
    }
    EXPECT_EQ(exitCodeOf(process), 0u);
    EXPECT_FALSE(visibleWindowExists("Update Progress"));
    EXPECT_FALSE(visibleWindowExists("Update Completed"));

    const std::vector<StartRecord> expected{{"TalvoUpdate.exe", working, package}};
    EXPECT_EQ(recordsIn(scratch), expected);
}

TEST(AddOnManager, RecordsThePackageAndShowsItsWindow)
{
    const std::string scratch = makeScratchFolder();
    const std::string working = makeWorkingFolder(scratch);
    const std::string manager = copyStandin("TalvoVerwaltung.exe", scratch);
    const std::string parameters = "D:\\Talvo CD\\addons\\lok1.tad /s";

    const auto process = shellStart(manager, parameters, working);
    ASSERT_TRUE(process);
    const WindowSightings sightings = watchWindows(process, {"Talvo Add-On-Installation"});

    EXPECT_EQ(sightings.order, std::vector<std::string>{"Talvo Add-On-Installation"});
    EXPECT_GE(sightings.shown.at(0).count(), 1000);
    EXPECT_EQ(exitCodeOf(process), 0u);
    EXPECT_FALSE(visibleWindowExists("Talvo Add-On-Installation"));

    const std::vector<StartRecord> expected{{"TalvoVerwaltung.exe", working, parameters}};
    EXPECT_EQ(recordsIn(scratch), expected);
}

TEST(AddOnManager, ShowsItsWindowEvenWhenItCannotRecord)
{
    const std::string scratch = makeScratchFolder();
    const std::string manager = copyStandin("TalvoVerwaltung.exe", scratch);
    // A folder in the place of the record file cannot be opened for appending.
    ASSERT_TRUE(CreateDirectoryW(WideName(scratch + "\\" + kRecordFileName).c_str(), nullptr));

    const auto process = shellStart(manager, "C:\\Talvo CD\\addons\\lok1.tad /s", scratch);
    ASSERT_TRUE(process);
    const WindowSightings sightings = watchWindows(process, {"Talvo Add-On-Installation"});

    EXPECT_EQ(sightings.order, std::vector<std::string>{"Talvo Add-On-Installation"});
    EXPECT_EQ(exitCodeOf(process), 1u);
}

UniqueKernelHandle openRecordFile(const std::string& folder, DWORD share)
{
    const HANDLE file = CreateFileW(WideName(folder + "\\" + kRecordFileName).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "error " << GetLastError();
        return UniqueKernelHandle();
    }
    return UniqueKernelHandle(file);
}

// What several programs do to the record file at once: a viewer that shares it, a program that
// holds it alone for a moment, another stand-in in the middle of its write (holding the lock).
TEST(StartRecords, KeptWhileAViewerHasTheFileOpen)
{
    const std::string scratch = makeScratchFolder();
    const std::string program = copyStandin("talvo.exe", scratch);
    const UniqueKernelHandle viewer = openRecordFile(scratch, FILE_SHARE_READ | FILE_SHARE_WRITE);

    const auto process = startProcess("\"" + program + "\" viewed", scratch);
    ASSERT_TRUE(process);
    EXPECT_EQ(exitCodeOf(process), 0u);
    const std::vector<StartRecord> expected{{"talvo.exe", scratch, "viewed"}};
    EXPECT_EQ(recordsIn(scratch), expected);
}

TEST(StartRecords, WaitsForAProgramThatHoldsTheFileAlone)
{
    const std::string scratch = makeScratchFolder();
    const std::string program = copyStandin("talvo.exe", scratch);
    auto holder = openRecordFile(scratch, 0);

    const auto process = startProcess("\"" + program + "\" waited", scratch);
    ASSERT_TRUE(process);
    EXPECT_FALSE(anyExitsWithin({process.get()}, std::chrono::milliseconds(300))) << "the stand-in did not wait";
    holder = UniqueKernelHandle();

    EXPECT_EQ(exitCodeOf(process), 0u);
    const std::vector<StartRecord> expected{{"talvo.exe", scratch, "waited"}};
    EXPECT_EQ(recordsIn(scratch), expected);
}

TEST(StartRecords, WaitForTheWriterBeforeThem)
{
    const std::string scratch = makeScratchFolder();
    const std::string program = copyStandin("talvo.exe", scratch);
    auto writer = openRecordFile(scratch, FILE_SHARE_READ | FILE_SHARE_WRITE);
    OVERLAPPED whole{};
    ASSERT_TRUE(LockFileEx(writer.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));

    std::vector<UniqueKernelHandle> processes;
    processes.push_back(startProcess("\"" + program + "\" first", scratch));
    processes.push_back(startProcess("\"" + program + "\" second", scratch));
    EXPECT_FALSE(anyExitsWithin({processes[0].get(), processes[1].get()}, std::chrono::milliseconds(500)))
        << "a stand-in wrote past the lock";
    UnlockFileEx(writer.get(), 0, MAXDWORD, MAXDWORD, &whole);
    writer = UniqueKernelHandle();

    for (const auto& process : processes) {
        EXPECT_EQ(exitCodeOf(process), 0u);
    }
    std::vector<std::string> parameters;
    for (const StartRecord& record : recordsIn(scratch)) {
        parameters.push_back(record.parameters);
    }
    std::sort(parameters.begin(), parameters.end());
    EXPECT_EQ(parameters, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
