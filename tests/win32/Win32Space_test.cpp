#include <windows.h>

#include <gtest/gtest.h>
#include <winioctl.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/win32/support/Files.h"
#include "tests/win32/support/TempFolder.h"

namespace talvo {
namespace {

using testing::TempFolder;
using testing::WriteTextFile;

class Win32Space : public ::testing::Test {
protected:
    Win32OsServices os;
    TempFolder folder;
};

// A file of that length whose bytes take no room: marked sparse for NTFS, where a file is otherwise
// given all its clusters; Linux file systems keep the gap as a hole anyway.
void MakeLongFile(const std::string& path, std::int64_t length)
{
    const HANDLE created =
        CreateFileW(WideName(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    const UniqueKernelHandle file(created);
    DWORD returned = 0;
    DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = length;
    ASSERT_NE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN), FALSE);
    ASSERT_NE(SetEndOfFile(file.get()), FALSE);
}

TEST_F(Win32Space, FileSizesAsTheSystemKnowsThem)
{
    WriteTextFile(folder / "klein.dat", std::string(5000, 'k'));
    MakeLongFile(folder / "gross.dat", std::int64_t{5} << 30);

    EXPECT_EQ(os.fileSize(folder / "klein.dat"), 5000u);
    EXPECT_EQ(os.fileSize(folder / "gross.dat"), std::uint64_t{5} << 30) << "beyond 4 GB";
    EXPECT_EQ(os.fileSize(folder / "fehlt.dat"), std::nullopt);
    EXPECT_EQ(os.fileSize(folder.path()), std::nullopt) << "a folder has no size of its own";
    EXPECT_EQ(os.fileSize(folder / std::string(260, 'a')), std::nullopt) << "too long for Windows";
}

TEST_F(Win32Space, AFolderOfADriveLiesOnTheDrive)
{
    const std::optional<VolumeSpace> space = os.volumeSpace(folder.path());
    ASSERT_TRUE(space.has_value());
    EXPECT_EQ(space->volume, folder.path().substr(0, 3));
    EXPECT_GT(space->freeBytes, 0u);
    EXPECT_GT(space->clusterSize, 0u);
    EXPECT_EQ(space->clusterSize & (space->clusterSize - 1), 0u) << "a power of two";

    WriteTextFile(folder / "datei.txt", "x");
    EXPECT_EQ(os.volumeSpace(folder / "datei.txt"), std::nullopt) << "a file is no folder";
    EXPECT_EQ(os.volumeSpace(folder / "fehlt"), std::nullopt);
    EXPECT_EQ(os.volumeSpace(folder / std::string(260, 'a')), std::nullopt) << "too long for Windows";
}

// A small file system mounted in a folder of the drive, as a second disk mounted in a folder of an
// installation is: its own volume, with its own free space, taken up in whole clusters.
TEST_F(Win32Space, AVolumeMountedInAFolderAnswersForItself)
{
    const char* mounted = std::getenv("TALVO_SMALL_VOLUME");
    if (mounted == nullptr) {
        GTEST_SKIP() << "needs the small file system of small-volume-space.sh";
    }
    const std::string volume = mounted;
    ASSERT_NE(CreateDirectoryW(WideName(volume + "\\Daten").c_str(), nullptr), FALSE);

    const std::optional<VolumeSpace> atMount = os.volumeSpace(volume);
    const std::optional<VolumeSpace> below = os.volumeSpace(volume + "\\Daten");
    ASSERT_TRUE(atMount.has_value());
    ASSERT_TRUE(below.has_value());
    EXPECT_EQ(atMount->volume, volume + "\\");
    EXPECT_EQ(below->volume, volume + "\\");
    EXPECT_EQ(below->clusterSize, 4096u);
    EXPECT_LE(below->freeBytes, 256u * 1024u);
    EXPECT_GT(below->freeBytes, 32u * 1024u);

    WriteTextFile(volume + "\\Daten\\neu.dat", std::string(10000, 'n'));
    const std::optional<VolumeSpace> after = os.volumeSpace(volume + "\\Daten");
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(below->freeBytes - after->freeBytes, 3u * 4096u) << "10,000 bytes take three whole clusters";
}

}  // namespace
}  // namespace talvo
