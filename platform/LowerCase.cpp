/*
 * Lower-cases a text through the shared case mapping, sparing its first character.
 */
#include "platform/UnicodeCase.h"
#include "platform/UnicodeCaseTable.h"

namespace talvo {

std::string LowerCaseAfterFirst(std::string_view text)
{
    return MapCaseText(kLowerCase, text, FirstCharacter::Kept);
}

}  // namespace talvo
