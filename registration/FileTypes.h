#pragma once

#include <string>

#include "platform/OsServices.h"

namespace talvo {

// Registers one document type below HKEY_CLASSES_ROOT: the extension's type name, the type's icon
// and its open command. Keys that cannot be opened or created are skipped; a refused write raises
// RegistryError.
void RegisterFileType(OsServices& os, const std::string& extension, const std::string& typeName,
                      const std::string& programPath);

// Registers the product's eight document types for the programs of `InstallPath`.
void RegisterFileTypes(OsServices& os, const std::string& InstallPath);

}  // namespace talvo
