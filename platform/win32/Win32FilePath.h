#pragma once

#include <optional>
#include <string>

#include "platform/OsServices.h"
#include "platform/PlatformErrors.h"
#include "platform/win32/Utf16.h"

namespace talvo {

// The one door through which a path reaches the system's file calls. Windows refuses a path longer
// than it takes without the long-path prefix, and Wine's wide calls would take it: such a path is
// refused here with kNameTooLong, as Windows would refuse it; the long-path form ("\\?\"), which
// Windows takes at any length, passes. A path that is no UTF-8 is refused as WideName refuses it.
// Both raise InOutError.
WideString FilePath(const std::string& utf8);
// For the tests, which answer "no" rather than fail: none for a path that the door refuses, since
// it names nothing that Windows would find.
std::optional<WideString> AcceptedFilePath(const std::string& utf8);
// The same for a folder to be created, which must leave room for an 8.3 name inside it.
WideString NewFolderPath(const std::string& utf8);

// Runs a file operation; a path that the door refused fails it with the door's number.
template <typename Operation>
FileResult RefusedPathAsResult(Operation operation)
{
    try {
        return operation();
    } catch (const InOutError& refusal) {
        return FileResult{refusal.code()};
    }
}

}  // namespace talvo
