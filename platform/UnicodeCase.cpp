#include "platform/UnicodeCase.h"

#include "platform/UnicodeCaseTable.h"

namespace talvo {

char32_t UpperCase(char32_t code)
{
    return MapCase(kUpperCase, code);
}

std::string FoldCase(std::string_view text)
{
    return MapCaseText(kUpperCase, text, false);
}

}  // namespace talvo
