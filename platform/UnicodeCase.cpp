#include "platform/UnicodeCase.h"

#include "platform/UnicodeCaseTable.h"

namespace talvo {

std::string FoldCase(std::string_view text)
{
    return MapCaseText(kUpperCase, text, FirstCharacter::Mapped);
}

void FoldCaseInPlace(std::string& text)
{
    if (!MapAsciiCaseInPlace(kUpperCase, text)) {
        text = FoldCase(text);
    }
}

}  // namespace talvo
