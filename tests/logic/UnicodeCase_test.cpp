// Letter case maps ASCII without a search of the tables; it must still map it as the tables do.
#include "platform/UnicodeCase.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/UnicodeCaseTable.h"

namespace talvo {
namespace {

TEST(UnicodeCase, MapsAsciiAsTheTablesDo)
{
    for (char32_t code = 0; code < 0x80; ++code) {
        const char c = static_cast<char>(code);
        EXPECT_EQ(FoldCase(std::string(1, c)), std::string(1, static_cast<char>(MapCase(kUpperCase, code)))) << code;
        std::string inPlace{'x', c};
        FoldCaseInPlace(inPlace);
        EXPECT_EQ(inPlace, (std::string{'X', static_cast<char>(MapCase(kUpperCase, code))})) << code;
        EXPECT_EQ(LowerCaseAfterFirst(std::string{'x', c}),
                  (std::string{'x', static_cast<char>(MapCase(kLowerCase, code))}))
            << code;
    }
    // Beside other characters, and the first one kept.
    EXPECT_EQ(FoldCase("Łódź Straße a.str"), "ŁÓDŹ STRAßE A.STR");
    std::string inPlace = "Łódź Straße a.str";
    FoldCaseInPlace(inPlace);
    EXPECT_EQ(inPlace, "ŁÓDŹ STRAßE A.STR");
    EXPECT_EQ(LowerCaseAfterFirst("ÄRGER Über"), "Ärger über");
}

}  // namespace
}  // namespace talvo
