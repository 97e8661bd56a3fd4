#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/PlatformErrors.h"
#include "platform/win32/Win32FilePath.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32OsServices.h"

namespace talvo {

namespace {

class Win32ByteSource : public ByteSource {
public:
    explicit Win32ByteSource(UniqueKernelHandle file) : file_(std::move(file)) {}

    std::size_t read(char* buffer, std::size_t size) override
    {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
        DWORD got = 0;
        if (ReadFile(file_.get(), buffer, wanted, &got, nullptr) == FALSE) {
            throw InOutError(static_cast<int>(GetLastError()));
        }
        return got;
    }

private:
    UniqueKernelHandle file_;
};

}  // namespace

std::unique_ptr<ByteSource> Win32OsServices::openTextFile(const std::string& path)
{
    // Read sharing only: while the script is open nobody may write it, and a program that already
    // holds it open for writing makes this open fail with a sharing violation (32).
    const FilePath name(path);
    if (name.refusal() != 0) {
        throw InOutError(name.refusal());
    }
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw InOutError(static_cast<int>(GetLastError()));
    }
    UniqueKernelHandle owner(file);
    return std::make_unique<Win32ByteSource>(std::move(owner));
}

}  // namespace talvo
