#include "platform/Registry.h"

#include "platform/PlatformErrors.h"

namespace talvo {

TRegistry::TRegistry(OsServices& os, RegistryKey root, RegistryAccess access) : os_(os), root_(root), access_(access)
{}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    const bool fromRoot = !key.empty() && key[0] == '\\';
    // The system takes no leading backslash: it names the root, which is passed as the parent.
    const std::string subKey = fromRoot ? key.substr(1) : key;
    if (subKey.empty() && (fromRoot || !current_)) {
        current_.reset();  // the root itself: nothing to open
        return true;
    }
    const RegistryKey parent = fromRoot ? root_ : currentOrRoot();
    const std::optional<RegistryKey> opened =
        canCreate ? os_.regCreateKey(parent, subKey, access_) : os_.regOpenKey(parent, subKey, access_);
    if (!opened) {
        return false;
    }
    // Opened first and only then is the old key closed: the new one may lie below it.
    current_ = OpenedKey(*opened, CloseKeyWith{&os_});
    return true;
}

void TRegistry::CloseKey()
{
    current_.reset();
}

std::string TRegistry::ReadString(const std::string& name)
{
    const std::optional<RegistryValueInfo> info = os_.regQueryValueInfo(currentOrRoot(), name);
    if (!info || info->size == 0) {
        return {};
    }
    if (info->type != kRegSz && info->type != kRegExpandSz) {
        throw RegistryError("Ungültiger Datentyp für '" + name + "'");
    }
    const std::optional<std::string> data = os_.regQueryValueData(currentOrRoot(), name, info->size);
    if (!data) {
        throw RegistryError("Konnte Daten für '" + name + "' nicht holen");
    }
    return data->substr(0, data->find('\0'));
}

void TRegistry::WriteString(const std::string& name, const std::string& value)
{
    if (!os_.regSetString(currentOrRoot(), name, value)) {
        throw RegistryError("Konnte Daten für '" + name + "' nicht setzen");
    }
}

}  // namespace talvo
