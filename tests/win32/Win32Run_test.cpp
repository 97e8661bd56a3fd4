#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/InstallationRun.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/fake/FakeWindow.h"
#include "tests/win32/support/Files.h"
#include "tests/win32/support/TempFolder.h"

namespace talvo {
namespace {

using testing::AddAttributes;
using testing::AttributesOf;
using testing::ReadTextFile;
using testing::WriteTextFile;

// The real services with one exception: sleeps are recorded, not slept.
class RecordingSleeps : public Win32OsServices {
public:
    void sleep(unsigned milliseconds) override { sleeps.push_back(milliseconds); }
    std::vector<unsigned> sleeps;
};

// The run takes its source folder from the working directory.
class InFolder {
public:
    explicit InFolder(const std::string& path)
    {
        char previous[MAX_PATH] = {};
        previous_.assign(previous, GetCurrentDirectoryA(MAX_PATH, previous));
        if (SetCurrentDirectoryA(path.c_str()) == FALSE) {
            throw std::runtime_error("cannot enter " + path);
        }
    }
    ~InFolder() { SetCurrentDirectoryA(previous_.c_str()); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::string previous_;
};

void MakeFolders(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        ASSERT_NE(CreateDirectoryA(path.c_str(), nullptr), FALSE) << path;
    }
}

TEST(Win32Run, CarriesOutAScriptOnRealFolders)
{
    testing::TempFolder root;
    const std::string cd = root / "CD";
    const std::string install = root / "Talvo Spiel";
    MakeFolders({cd, cd + "\\Strecken", cd + "\\Strecken\\Nord", cd + "\\pakete", install});
    WriteTextFile(cd + "\\data.txt",
                  "[Updates]\r\nStrecken\\Nord\\a.str\r\nliesmich.txt\r\npakete\\u1.upd\r\n"
                  "[Add-Ons]\r\n[Delete]\r\nalt.dat\r\ngeschuetzt.dat");
    WriteTextFile(cd + "\\Strecken\\Nord\\a.str", "Strecke");
    WriteTextFile(cd + "\\liesmich.txt", "Hinweise");
    AddAttributes(cd + "\\liesmich.txt", FILE_ATTRIBUTE_READONLY);
    WriteTextFile(cd + "\\pakete\\u1.upd", "Paket");
    WriteTextFile(install + "\\talvo.exe", "MZ");
    WriteTextFile(install + "\\alt.dat", "alt");
    WriteTextFile(install + "\\geschuetzt.dat", "alt");
    AddAttributes(install + "\\geschuetzt.dat", FILE_ATTRIBUTE_READONLY);

    testing::Trace trace;
    testing::FakeWindow window(trace);
    RecordingSleeps os;
    {
        InFolder inCd(cd);
        RunInstallation(os, window, install);
    }

    EXPECT_EQ(ReadTextFile(install + "\\Strecken\\Nord\\a.str"), "Strecke") << "copied into created folders";
    EXPECT_EQ(ReadTextFile(install + "\\liesmich.txt"), "Hinweise");
    EXPECT_NE(AttributesOf(install + "\\liesmich.txt") & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(ReadTextFile(install + "\\u1.upd"), "Paket") << "a package lands in the folder itself";
    EXPECT_EQ(AttributesOf(install + "\\alt.dat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadTextFile(install + "\\geschuetzt.dat"), "alt") << "a read-only file stays";

    // No updater window exists, so the waits never sleep; the missing updater changes nothing.
    EXPECT_EQ(os.sleeps, (std::vector<unsigned>{4000, 4000, 4000, 6000, 4000}));
    ASSERT_FALSE(window.log.empty());
    EXPECT_EQ(window.log.back(), "Installation abgeschlossen");
    EXPECT_TRUE(window.startEnabled);
    EXPECT_TRUE(window.closeEnabled);
    EXPECT_EQ(window.progressMax, 8);
    EXPECT_EQ(window.progressPosition, 0);
    EXPECT_NE(DeleteFileA((cd + "\\data.txt").c_str()), FALSE) << "the script was left open";
}

}  // namespace
}  // namespace talvo
