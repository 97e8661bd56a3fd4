#include <windows.h>

#include <string>

#include "platform/PlatformErrors.h"
#include "platform/WindowsPath.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32FilePath.h"
#include "platform/win32/Win32OsServices.h"

namespace talvo {

namespace {

// A name that the file calls refuse names no file: the system cannot tell anything about it.
template <typename Query>
auto WithName(const std::string& name, Query query) -> decltype(query(WideString()))
{
    const FilePath path(name);
    if (path.refusal() != 0) {
        return std::nullopt;
    }
    return query(path.wide());
}

// The volume's root as Windows names it ("C:\", or the folder a volume is mounted in, with a final
// "\"). It is never longer than the folder's full path and its final "\".
std::optional<WideString> VolumePathOf(const WideString& folder)
{
    WideString volume(kMaxFilePath + 2, L'\0');
    if (GetVolumePathNameW(folder.c_str(), volume.data(), static_cast<DWORD>(volume.size())) == FALSE ||
        volume[0] == L'\0') {
        return std::nullopt;
    }
    volume.resize(volume.find(L'\0'));
    // Windows ends the name with a "\" always; Wine leaves it off for the mount folder itself.
    if (volume.back() != L'\\') {
        volume += L'\\';
    }
    return volume;
}

}  // namespace

std::optional<std::uint64_t> Win32OsServices::fileSize(const std::string& path)
{
    return WithName(path, [](const WideString& name) -> std::optional<std::uint64_t> {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data) == FALSE ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return std::nullopt;
        }
        return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    });
}

std::optional<VolumeSpace> Win32OsServices::volumeSpace(const std::string& folder)
{
    return WithName(folder, [](const WideString& name) -> std::optional<VolumeSpace> {
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return std::nullopt;
        }
        const std::optional<WideString> volume = VolumePathOf(name);
        if (!volume) {
            return std::nullopt;
        }
        // What this program may write: a disk quota can leave it less than the volume has free.
        ULARGE_INTEGER available{};
        DWORD sectorsPerCluster = 0;
        DWORD bytesPerSector = 0;
        DWORD freeClusters = 0;
        DWORD clusters = 0;
        if (GetDiskFreeSpaceExW(volume->c_str(), &available, nullptr, nullptr) == FALSE ||
            GetDiskFreeSpaceW(volume->c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) ==
                FALSE) {
            return std::nullopt;
        }
        return VolumeSpace{Utf8FromWide(*volume), available.QuadPart,
                           std::uint64_t{sectorsPerCluster} * bytesPerSector};
    });
}

}  // namespace talvo
