#include "platform/DefaultErrorBox.h"

#include "platform/UnicodeCase.h"

namespace talvo {

std::string DefaultErrorBoxText(const std::string& message)
{
    // Compared as unsigned codes: a text ending in "ü" gets its full stop as well (the last byte of
    // every UTF-8 character beyond ASCII is above the full stop, as its code is).
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

std::string ErrorMessageOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unbekannter Fehler";
    }
}

std::string ApplicationTitle(const std::string& modulePath)
{
    std::string title = modulePath.substr(modulePath.find_last_of('\\') + 1);
    return LowerCaseAfterFirst(title.substr(0, title.find('.')));
}

}  // namespace talvo
