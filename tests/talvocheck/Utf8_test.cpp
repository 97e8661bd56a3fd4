// The check that a script is UTF-8, the line shown as meant and the corrected copy must agree on
// what UTF-8 is: a sequence one of them takes and another refuses gives a report and a copy that
// contradict each other.
#include <gtest/gtest.h>

#include <string>

#include "tools/talvocheck/FixedCopy.h"
#include "tools/talvocheck/ScriptFacts.h"
#include "tools/talvocheck/MemorySource.h"

namespace talvo::check {
namespace {

TEST(Utf8, TheCheckTheShownLineAndTheCopyAgree)
{
    struct Case {
        const char* name;
        std::string line;
        bool utf8;
        std::string fixed;  // the corrected copy of the line
    };
    const Case cases[] = {
        {"two bytes",
         "\xC3\x9C"
         "bung.str",
         true,
         "\xDC"
         "bung.str\r\n"},
        {"three bytes", "\xE2\x82\xAC.str", true, "\x80.str\r\n"},
        {"overlong two bytes", "\xC1\x81x.txt", false, "\xC1\x81x.txt\r\n"},
        {"overlong three bytes", "\xE0\x81\x81x.txt", false, "\xE0\x81\x81x.txt\r\n"},
        {"overlong four bytes", "\xF0\x80\x81\x81x.txt", false, "\xF0\x80\x81\x81x.txt\r\n"},
        {"surrogate", "\xED\xA0\x80x.txt", false, "\xED\xA0\x80x.txt\r\n"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80x.txt", false, "\xF4\x90\x80\x80x.txt\r\n"},
        {"cut at the end", "x.txt\xC3", false, "x.txt\xC3\r\n"},
        {"Windows-1252",
         "\xDC"
         "bung.str",
         false,
         "\xDC"
         "bung.str\r\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string script = "[Updates]\r\n" + row.line + "\r\n";
        MemorySource source(script);
        EXPECT_EQ(ScanScript(source).savedAsUtf8, row.utf8);
        EXPECT_EQ(Utf8AsCp1252Shown(row.line).has_value(), row.utf8);
        const FixedScript fixed = FixScript(script);
        EXPECT_FALSE(fixed.refusal);
        EXPECT_EQ(fixed.bytes, "[Updates]\r\n" + row.fixed);
    }
}

}  // namespace
}  // namespace talvo::check
