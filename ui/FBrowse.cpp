#include "ui/FBrowse.h"

#include <cstring>

#include "platform/UniqueHandle.h"

namespace talvo {

namespace {

using ItemIdList = UniqueHandle<ITEMIDLIST*, CoTaskMemFree>;

}  // namespace

bool TFolderBrowse::Execute(HWND owner)
{
    // One buffer serves the dialog's display name and the path, so a confirmed item without a
    // file-system path leaves what the dialog put there.
    char buffer[MAX_PATH + 1] = {};

    browseInfo_ = BROWSEINFOA{};
    browseInfo_.hwndOwner = owner;
    browseInfo_.pidlRoot = nullptr;
    browseInfo_.pszDisplayName = buffer;
    browseInfo_.lpszTitle = Title.c_str();
    browseInfo_.ulFlags = BIF_RETURNONLYFSDIRS;
    browseInfo_.lpfn = BrowseCallback;
    browseInfo_.lParam = reinterpret_cast<LPARAM>(this);

    const ItemIdList chosen(SHBrowseForFolderA(&browseInfo_));
    if (!chosen) {
        return false;
    }
    const bool result = SHGetPathFromIDListA(chosen.get(), buffer) != FALSE;
    Directory.assign(buffer, strnlen(buffer, sizeof buffer));
    return result;
}

// Nothing here can throw; noexcept keeps any unwinding from ever reaching the dialog's frames.
int CALLBACK TFolderBrowse::BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM callbackValue) noexcept
{
    const auto* self = reinterpret_cast<const TFolderBrowse*>(callbackValue);
    if (message == BFFM_INITIALIZED && !self->Directory.empty()) {
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(self->Directory.c_str()));
    }
    return 0;
}

}  // namespace talvo
