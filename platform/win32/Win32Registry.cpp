#include <windows.h>

#include <vector>

#include "platform/win32/Win32OsServices.h"

namespace talvo {

namespace {

HKEY AsHkey(RegistryKey key)
{
    return reinterpret_cast<HKEY>(key);
}

REGSAM AccessMask(RegistryAccess access)
{
    return access == RegistryAccess::Read ? KEY_READ : KEY_ALL_ACCESS;
}

}  // namespace

std::optional<RegistryKey> Win32OsServices::regOpenKey(RegistryKey parent, const std::string& subKey,
                                                       RegistryAccess access)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(AsHkey(parent), subKey.c_str(), 0, AccessMask(access), &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return reinterpret_cast<RegistryKey>(opened);
}

std::optional<RegistryKey> Win32OsServices::regCreateKey(RegistryKey parent, const std::string& subKey,
                                                         RegistryAccess access)
{
    HKEY created = nullptr;
    if (RegCreateKeyExA(AsHkey(parent), subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, AccessMask(access),
                        nullptr, &created, nullptr) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return reinterpret_cast<RegistryKey>(created);
}

std::optional<RegistryValueInfo> Win32OsServices::regQueryValueInfo(RegistryKey key, const std::string& name)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(AsHkey(key), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return RegistryValueInfo{type, size};
}

std::optional<std::string> Win32OsServices::regQueryValueData(RegistryKey key, const std::string& name,
                                                              std::uint32_t size)
{
    std::vector<BYTE> data(size);
    DWORD type = 0;
    DWORD length = size;
    if (RegQueryValueExA(AsHkey(key), name.c_str(), nullptr, &type, data.empty() ? nullptr : data.data(), &length) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(data.data()), length);
}

bool Win32OsServices::regSetString(RegistryKey key, const std::string& name, const std::string& text)
{
    // The stored size counts the terminating NUL, as REG_SZ readers expect.
    return RegSetValueExA(AsHkey(key), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

void Win32OsServices::regCloseKey(RegistryKey key)
{
    RegCloseKey(AsHkey(key));
}

}  // namespace talvo
