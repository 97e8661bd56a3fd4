#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "tests/names/NameCaseTest.h"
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
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        path_ = pattern;
    }
    ~HostFolder() { std::filesystem::remove_all(path_); }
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
        std::ofstream(host, std::ios::binary) << entry.content;
        if (entry.readOnly) {
            chmod(host.c_str(), 0444);
        }
    }
    OsServices& start() override
    {
        paths_.emplace(PathRoot{"X:\\CD", cd_.path().string()}, PathRoot{kFolder, install_.path().string()});
        os_.emplace(*paths_, record_);
        return *os_;
    }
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

INSTANTIATE_TEST_SUITE_P(Table, DryRunNames, ::testing::ValuesIn(WindowsNameCases()), NameCaseName);

}  // namespace
}  // namespace talvo::testing
