#include "platform/DefaultErrorBox.h"

namespace talvo {

namespace {

// Lower case in Windows-1252: ASCII, the accented capitals and the four letters the code page
// keeps outside that block.
char ToLowerAnsi(char c)
{
    const auto code = static_cast<unsigned char>(c);
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) {
        return static_cast<char>(code + 0x20);
    }
    switch (code) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
    }
}

}  // namespace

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
        title[i] = ToLowerAnsi(title[i]);
    }
    return title;
}

}  // namespace talvo
