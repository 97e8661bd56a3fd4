#pragma once

#include <string>

#include "platform/OsServices.h"
#include "platform/UniqueHandle.h"

namespace talvo {

// The registry wrapper: one root and a current key. A key name with a leading "\" is opened from
// the root, any other below the current key (below the root while none is open); "\" alone makes
// the root current. A successful open makes the opened key current and closes the one before; a
// failed open changes nothing. Destruction closes the current key.
class TRegistry {
public:
    TRegistry(OsServices& os, RegistryKey root, RegistryAccess access = RegistryAccess::Full);
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens the key, or with `canCreate` creates a missing one (non-volatile).
    bool OpenKey(const std::string& key, bool canCreate);
    // Closes the current key; the root is current afterwards.
    void CloseKey();
    // A REG_SZ or REG_EXPAND_SZ value up to its first NUL, unexpanded; a missing value or one
    // without data gives the empty text. Raises RegistryError for other types and failed reads.
    std::string ReadString(const std::string& name);
    // Writes a REG_SZ value; raises RegistryError when the registry refuses.
    void WriteString(const std::string& name, const std::string& value);

private:
    // A key this wrapper opened goes back to the services that opened it.
    struct CloseKeyWith {
        OsServices* os = nullptr;
        void operator()(RegistryKey key) const { os->regCloseKey(key); }
    };
    using OpenedKey = HandleOwner<RegistryKey, CloseKeyWith>;

    RegistryKey currentOrRoot() const { return current_ ? current_.get() : root_; }

    OsServices& os_;
    RegistryKey root_;
    RegistryAccess access_;
    // Empty while the root is current: the root is a predefined key that is never ours to close.
    OpenedKey current_;
};

}  // namespace talvo
