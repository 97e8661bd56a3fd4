#pragma once

#include <cstddef>
#include <string>

#include "platform/win32/Utf16.h"

namespace talvo {

// The one door through which a path reaches the system's file calls. Windows refuses a path longer
// than it takes without the long-path prefix, and Wine's wide calls would take it: such a path is
// refused here with kNameTooLong, as Windows would refuse it; the long-path form ("\\?\"), which
// Windows takes at any length, passes. A path that is no UTF-8 is refused with the number WideName
// gives.
class FilePath {
public:
    // The path of a file, or of a folder that exists.
    explicit FilePath(const std::string& utf8);
    // The path of a folder to be created, which must leave room for an 8.3 name inside it.
    static FilePath ofNewFolder(const std::string& utf8);

    // 0 when the file calls take the path; otherwise the system's number for the refusal.
    int refusal() const { return refusal_; }
    const WideString& wide() const { return wide_; }
    const wchar_t* c_str() const { return wide_.c_str(); }

private:
    FilePath(const std::string& utf8, std::size_t limit);

    WideString wide_;
    int refusal_ = 0;
};

}  // namespace talvo
