/*
 * Passes the registry calls of Win32OsServices on to the Windows API: names go in as UTF-8 and
 * reach the system as UTF-16, and text values come back as UTF-8. No state is kept between calls,
 * so the caller holds a key it opened or created and gives it back through regCloseKey. Reading a
 * value takes two steps, regQueryValueInfo for the size in bytes, then regQueryValueData with that
 * size. A failed open, query or write shows only as an empty optional or false, without the
 * system's error code.
 */
#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32OsServices.h"

namespace talvo {

namespace {

HKEY AsHkey(RegistryKey key)
{
    return reinterpret_cast<HKEY>(key);
}

REGSAM AccessMask(RegistryAccess access)
{
    // Everything but Read asks for full access, so such an open fails where the user may only read
    // the key.
    return access == RegistryAccess::Read ? KEY_READ : KEY_ALL_ACCESS;
}

}  // namespace

std::optional<RegistryKey> Win32OsServices::regOpenKey(RegistryKey parent, const std::string& subKey,
                                                       RegistryAccess access)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(AsHkey(parent), WideName(subKey).c_str(), 0, AccessMask(access), &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return reinterpret_cast<RegistryKey>(opened);
}

std::optional<RegistryKey> Win32OsServices::regCreateKey(RegistryKey parent, const std::string& subKey,
                                                         RegistryAccess access)
{
    HKEY created = nullptr;
    // An existing key is opened, not refused, and the caller is not told which of the two
    // happened.
    if (RegCreateKeyExW(AsHkey(parent), WideName(subKey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        AccessMask(access), nullptr, &created, nullptr) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return reinterpret_cast<RegistryKey>(created);
}

std::optional<RegistryValueInfo> Win32OsServices::regQueryValueInfo(RegistryKey key, const std::string& name)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(AsHkey(key), WideName(name).c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return RegistryValueInfo{type, size};
}

std::optional<std::string> Win32OsServices::regQueryValueData(RegistryKey key, const std::string& name,
                                                              std::uint32_t size)
{
    std::vector<BYTE> data(size);
    DWORD type = 0;
    // Goes in as the buffer's capacity and comes back as the bytes delivered. A value that has
    // outgrown a non-empty buffer since its size was asked for fails here and gives no data.
    DWORD length = size;
    if (RegQueryValueExW(AsHkey(key), WideName(name).c_str(), nullptr, &type, data.empty() ? nullptr : data.data(),
                         &length) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) {
        // Other types keep their raw bytes: a REG_DWORD comes back as a string of four bytes.
        return std::string(reinterpret_cast<const char*>(data.data()), length);
    }
    // Texts are stored in UTF-16 units; a last odd byte belongs to no character. A NUL inside
    // stays a NUL, for the reader to end the text there.
    WideString text(length / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    return Utf8FromWide(text);
}

bool Win32OsServices::regSetString(RegistryKey key, const std::string& name, const std::string& text)
{
    const WideString wide = WideName(text);
    // The stored size counts the terminating NUL, as REG_SZ readers expect.
    return RegSetValueExW(AsHkey(key), WideName(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

void Win32OsServices::regCloseKey(RegistryKey key)
{
    RegCloseKey(AsHkey(key));
}

}  // namespace talvo
