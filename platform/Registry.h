#pragma once

#include <string>

#include "platform/OsServices.h"

namespace talvo {

// The registry wrapper: one root and a current key. A key name with a leading "\" is opened from
// the root, any other below the current key (below the root while none is open). A successful
// open makes the opened key current and closes the one before; a failed open changes nothing.
// Destruction closes the current key.
class TRegistry {
public:
    TRegistry(OsServices& os, RegistryKey root, RegistryAccess access = RegistryAccess::Full);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();
    // A REG_SZ or REG_EXPAND_SZ value up to its first NUL, unexpanded; a missing value or one
    // without data gives the empty text. Raises RegistryError for other types and failed reads.
    std::string ReadString(const std::string& name);
    // Writes a REG_SZ value; raises RegistryError when the registry refuses.
    void WriteString(const std::string& name, const std::string& value);

private:
    OsServices& os_;
    RegistryKey root_;
    RegistryAccess access_;
    RegistryKey currentKey_ = 0;
    std::string currentPath_;
};

}  // namespace talvo
