#pragma once

#include "platform/win32/Win32FileCalls.h"

namespace talvo::testing {

// The system's file calls as Windows answers them where Wine running as root does not: a copy onto
// a read-only or hidden file, a rename onto a read-only one, deleting a read-only file and opening
// one for writing fail with "access denied" (5), and a path longer than MAX_PATH allows fails with
// 206 unless it is in the long-path form. Everything else is the real call's.
Win32FileCalls WindowsRefusals();

}  // namespace talvo::testing
