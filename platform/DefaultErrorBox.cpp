#include "platform/DefaultErrorBox.h"

#include "platform/Cp1252Case.h"

namespace talvo {

std::string DefaultErrorBoxText(const std::string& message)
{
    // Compared as unsigned codes: a text ending in "ü" gets its full stop as well.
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
    title = title.substr(0, title.find('.'));
    for (std::size_t i = 1; i < title.size(); ++i) {
        title[i] = LowerCp1252(title[i]);
    }
    return title;
}

}  // namespace talvo
