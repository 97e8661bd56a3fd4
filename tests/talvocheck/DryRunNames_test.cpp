/*
 * Runs the shared tables of Windows names and path limits against TalvoCheck's dry run. Two
 * runners lay out each row's files in temporary host folders, then build a DryRunOs that maps
 * Windows roots onto those folders. The table code drives the runner: it sets up the files, starts
 * the system, carries out the row and returns the differences, each of which becomes a test
 * failure. Every row gets its own runner, so no files or records carry over from one row to the
 * next.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "tests/names/NameCaseTest.h"
#include "tests/names/PathLimitRuns.h"
#include "tools/talvocheck/DryRunOs.h"

namespace talvo::testing {
namespace {

using check::DryRunOs;
using check::DryRunPaths;
using check::DryRunRecord;
using check::PathRoot;

// A fresh host folder, removed with everything in it.
class HostFolder {
public:
    HostFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvocheck-XXXXXX").string();
        // mkdtemp writes the final name over the six X's in the buffer it is given, so the pattern
        // must be a writable string, and it is kept only once the call has succeeded.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        path_ = pattern;
    }
    ~HostFolder() { std::filesystem::remove_all(path_); }
    // The destructor deletes the folder, so a copy would remove it while the other object still
    // used it.
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The installation folder C:\Talvo stands for a host folder; the CD is another, empty one.
class DryRunRunner : public NameRunner {
public:
    std::string folder() override { return kFolder; }
    bool canMake(const GivenEntry& entry) override { return !entry.hidden; }
    void make(const GivenEntry& entry, const std::string& windowsPath) override
    {
        // Drops the folder and the backslash after it, so the path must lie below kFolder:
        // "C:\Talvo\a\b.str" loses 9 characters and becomes "a/b.str" after the loop.
        std::string relative = windowsPath.substr(kFolder.size() + 1);
        for (char& c : relative) {
            c = c == '\\' ? '/' : c;
        }
        const std::filesystem::path host = install_.path() / relative;
        if (entry.folder) {
            std::filesystem::create_directories(host);
            return;
        }
        std::filesystem::create_directories(host.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the content is on
        // disk before the file is made read-only. The other order could make the opening fail.
        std::ofstream(host, std::ios::binary) << entry.content;
        if (entry.readOnly) {
            chmod(host.c_str(), 0444);
        }
    }
    OsServices& start() override
    {
        // The paths must exist before the system that is built from them. As os_ is declared last,
        // it is also destroyed first, before the paths, the record and the host folders.
        paths_.emplace(PathRoot{"X:\\CD", cd_.path().string()}, PathRoot{kFolder, install_.path().string()});
        os_.emplace(*paths_, record_);
        return *os_;
    }
    // Asks the dry run, not the host file, so that a change the run only simulated counts. Needs
    // start() to have run, as os_ is empty before.
    bool isReadOnly(const std::string& path) override { return os_->isReadOnly(path); }
    // A dry run copies nothing: it knows where the copies would be, not what they would hold.
    bool knowsWrittenContents() override { return false; }

private:
    const std::string kFolder = "C:\\Talvo";
    HostFolder cd_;
    HostFolder install_;
    DryRunRecord record_;
    std::optional<DryRunPaths> paths_;
    std::optional<DryRunOs> os_;
};

using DryRunNames = NameCaseTest<DryRunRunner>;

TEST_P(DryRunNames, BehavesAsWindows)
{
    check();
}

// A Linux folder holds no hidden file, so TalvoCheck's host never lists one: the rows that set one
// up do not apply to the dry run here (Windows' own hidden files are the Win32 rows').
std::vector<NameCase> CasesOfThisHost()
{
    // A copy, as the shared table is constant and other models run it in full.
    std::vector<NameCase> cases = WindowsNameCases();
    const auto setsUpAHiddenFile = [](const NameCase& row) {
        return std::any_of(row.given.begin(), row.given.end(), [](const GivenEntry& entry) { return entry.hidden; });
    };
    cases.erase(std::remove_if(cases.begin(), cases.end(), setsUpAHiddenFile), cases.end());
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, DryRunNames, ::testing::ValuesIn(CasesOfThisHost()), NameCaseName);

// The run's CD and installation folder stand for two host folders.
class DryRunLimitRunner : public LimitRunner {
public:
    std::string root() override { return "X:\\Grenzen"; }
    OsServices& start(const LimitLayout& layout) override
    {
        // Must come first: host() reads the CD and installation roots from layout_, and the
        // folders and files below are placed through it.
        layout_ = layout;
        for (const std::string& folder : layout.folders) {
            std::filesystem::create_directories(host(folder));
        }
        for (const auto& [path, content] : layout.files) {
            write(path, content);
        }
        for (const std::string& program : layout.programs) {
            // Only a placeholder: the dry run gets a file to find under the program's name, not
            // one that could run.
            write(program, "MZ");
        }
        paths_.emplace(PathRoot{layout.cd, cd_.path().string()}, PathRoot{layout.install, install_.path().string()});
        os_.emplace(*paths_, record_);
        return *os_;
    }

private:
    std::filesystem::path host(const std::string& windowsPath) const
    {
        // The root is compared with its backslash, so that a neighbour whose name merely begins
        // alike, such as "CD2" beside "CD", is not taken for it. The root itself does not match
        // either and ends in the exception.
        for (const auto& [root, folder] : {std::pair{layout_.cd, &cd_}, std::pair{layout_.install, &install_}}) {
            if (windowsPath.rfind(root + "\\", 0) == 0) {
                std::string relative = windowsPath.substr(root.size() + 1);
                std::replace(relative.begin(), relative.end(), '\\', '/');
                return folder->path() / relative;
            }
        }
        throw std::invalid_argument(windowsPath + " lies outside the CD and the installation folder");
    }
    void write(const std::string& windowsPath, const std::string& content) const
    {
        const std::filesystem::path path = host(windowsPath);
        // The layout may name a file without listing its folders, so they are created here. Where
        // they exist already, this does nothing.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    LimitLayout layout_;
    HostFolder cd_;
    HostFolder install_;
    DryRunRecord record_;
    std::optional<DryRunPaths> paths_;
    std::optional<DryRunOs> os_;
};

class DryRunLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(DryRunLimits, RunKeepsWindowsLimits)
{
    DryRunLimitRunner runner;
    for (const std::string& difference : RunLimitCase(runner, GetParam())) {
        ADD_FAILURE() << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DryRunLimits, ::testing::ValuesIn(PathLimitCases()),
                         [](const ::testing::TestParamInfo<LimitCase>& row) { return row.param.name; });

}  // namespace
}  // namespace talvo::testing
