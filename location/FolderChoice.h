#pragma once

#include <string>

#include "platform/OsServices.h"
#include "platform/WindowOperations.h"

namespace talvo {

// The folder dialog as the choice loop sees it. Its directory is the folder chosen last and the
// folder the dialog opens at; it lives as long as the main window.
class FolderBrowser {
public:
    virtual ~FolderBrowser() = default;
    // Shows the dialog modally. True when the user confirmed a folder and its file-system path
    // was obtained; after any confirmation directory() holds what the dialog returned.
    virtual bool Execute() = 0;
    virtual const std::string& directory() const = 0;
};

// "Pfad ändern": shows the dialog until a valid installation folder is chosen or the dialog is
// cancelled, adopts the dialog's folder as `InstallPath` and sets Start by its validity.
void ChooseInstallFolder(OsServices& os, WindowOperations& window, FolderBrowser& browser, std::string& InstallPath);

}  // namespace talvo
