#pragma once

#include <windows.h>

#include <shlobj.h>

#include <string>

#include "platform/win32/Utf16.h"
#include "ui/Component.h"

namespace talvo {

// The shell's folder dialog as a component: it opens at Directory and leaves the folder chosen
// there.
class TFolderBrowse : public TComponent {
public:
    using TComponent::TComponent;

    // The folder chosen last; also the folder the dialog opens at.
    std::string Directory;
    // The text above the folder tree.
    std::string Title;

    // Shows the dialog modally over `owner`. True when a folder was confirmed and its file-system
    // path obtained.
    bool Execute(HWND owner);

    static int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM messageValue, LPARAM callbackValue) noexcept;

private:
    BROWSEINFOW browseInfo_{};
    // Directory and Title as the dialog takes them, made before it opens: the callback must not
    // allocate.
    WideString wideDirectory_;
    WideString wideTitle_;
};

}  // namespace talvo
