#include "platform/UnicodeCase.h"
#include "platform/UnicodeCaseTable.h"

namespace talvo {

char32_t LowerCase(char32_t code)
{
    return MapCase(kLowerCase, code);
}

std::string LowerCaseText(std::string_view text)
{
    return MapCaseText(kLowerCase, text, false);
}

std::string LowerCaseAfterFirst(std::string_view text)
{
    return MapCaseText(kLowerCase, text, true);
}

}  // namespace talvo
