// Both builds must show and compare a CD's names alike: on Linux a name that is no UTF-8 is shown
// as Wine shows it to TalvoCheck.exe, each piece Wine cannot read as one U+FFFD. The rows are what
// Wine 8 listed for these names.
#include <gtest/gtest.h>

#include <string>

#include "tools/talvocheck/Host.h"

namespace talvo::check {
namespace {

TEST(HostNames, NoUtf8IsShownAsWineShowsIt)
{
    const std::string kFffd = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"valid UTF-8",
         "\xC3\x9C"
         "bung.str",
         "\xC3\x9C"
         "bung.str"},
        {"a Windows-1252 byte", "a\xFF.str", "a" + kFffd + ".str"},
        {"two stray bytes", "d\xFF\xFE.str", "d" + kFffd + kFffd + ".str"},
        {"a sequence cut short", "e\xE2\x82.str", "e" + kFffd + ".str"},
        {"a lead alone", "b\xC3.str", "b" + kFffd + ".str"},
        {"an overlong form", "f\xC0\x80.str", "f" + kFffd + kFffd + ".str"},
        {"a surrogate half", "g\xED\xA0\x80.str", "g" + kFffd + kFffd + ".str"},
        {"beyond U+10FFFF", "h\xF4\x90\x80\x80.str", "h" + kFffd + kFffd + kFffd + ".str"},
        {"a sequence the name ends inside", "i\xE2\x82", "i" + kFffd},
        {"U+FFFD itself", "c" + kFffd + ".str", "c" + kFffd + ".str"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HostNameShown(row.bytes), row.shown);
    }
}

}  // namespace
}  // namespace talvo::check
