#pragma once

#include "platform/win32/Win32Handles.h"

namespace talvo {

// The installer runs once per session: a second one would open a window exactly on top of the
// first, and both would then work on the same installation. Held for the program's lifetime.
class SingleInstance {
public:
    // Claims the session's installer. When another one holds the claim, its window is brought to
    // the front (restored when minimised, or the box it shows over it) and this one is not first.
    SingleInstance();

    bool first() const { return first_; }

private:
    UniqueKernelHandle claim_;
    bool first_ = true;
};

}  // namespace talvo
