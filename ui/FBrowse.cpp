#include "ui/FBrowse.h"

#include <cwchar>
#include <iterator>

#include "platform/UniqueHandle.h"
#include "platform/win32/Utf16.h"

namespace talvo {

namespace {

using ItemIdList = UniqueHandle<ITEMIDLIST*, CoTaskMemFree>;

}  // namespace

bool TFolderBrowse::Execute(HWND owner)
{
    // One buffer serves the dialog's display name and the path, so a confirmed item without a
    // file-system path leaves what the dialog put there.
    wchar_t buffer[MAX_PATH + 1] = {};
    wideDirectory_ = WideName(Directory);
    wideTitle_ = WideText(Title);

    browseInfo_ = BROWSEINFOW{};
    browseInfo_.hwndOwner = owner;
    browseInfo_.pidlRoot = nullptr;
    browseInfo_.pszDisplayName = buffer;
    browseInfo_.lpszTitle = wideTitle_.c_str();
    browseInfo_.ulFlags = BIF_RETURNONLYFSDIRS;
    browseInfo_.lpfn = BrowseCallback;
    browseInfo_.lParam = reinterpret_cast<LPARAM>(this);

    const ItemIdList chosen(SHBrowseForFolderW(&browseInfo_));
    if (!chosen) {
        return false;
    }
    const bool result = SHGetPathFromIDListW(chosen.get(), buffer) != FALSE;
    Directory = Utf8FromWide(WideView(buffer, wcsnlen(buffer, std::size(buffer))));
    return result;
}

// Nothing here can throw; noexcept keeps any unwinding from ever reaching the dialog's frames.
int CALLBACK TFolderBrowse::BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM callbackValue) noexcept
{
    const auto* self = reinterpret_cast<const TFolderBrowse*>(callbackValue);
    if (message == BFFM_INITIALIZED && !self->wideDirectory_.empty()) {
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(self->wideDirectory_.c_str()));
    }
    return 0;
}

}  // namespace talvo
