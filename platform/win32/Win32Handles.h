#pragma once

#include <windows.h>

#include "platform/win32/UniqueHandle.h"

namespace talvo {

// Owners of kernel handles. CreateFileA and FindFirstFileA report failure as INVALID_HANDLE_VALUE,
// not null: callers test for it before they hand a handle to its owner.
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseHandle>;
using UniqueFind = UniqueHandle<HANDLE, FindClose>;

}  // namespace talvo
