#include "tools/talvocheck/FolderIndex.h"

#include <gtest/gtest.h>

namespace talvo::check {
namespace {

// Host names are UTF-8 here, as the installer asks.
TEST(FolderIndex, FindsWhatWindowsWouldOpen)
{
    const FolderIndex index(std::vector<HostEntry>{{"Nord.str", false},
                                                   {"\xC3\x9C"
                                                    "bung.str",
                                                    false},
                                                   {"a.txt", false},
                                                   {"A.TXT", false},
                                                   {"b.txt", false},
                                                   {"B.txt", false},
                                                   {"dot.", false},
                                                   {"\xE4\xB8\xAD.str", false},
                                                   {"\xFF.str", false},
                                                   {"Strecken", true}});
    struct Case {
        const char* name;
        const char* found;  // null: nothing
    };
    const Case cases[] = {
        {"Nord.str", "Nord.str"},                                // exact
        {"NORD.STR", "Nord.str"},                                // case only
        {"üBUNG.STR", "Übung.str"},                              // a letter outside ASCII, either case
        {"Ü.txt", nullptr},         {"A.TXT", "A.TXT"},          // both present: the exact one
        {"a.txt", "a.txt"},         {"a.Txt", "a.txt"},          // both present, neither exact: the first in order
        {"B.TXT", "b.txt"},         {"Nord.str. ", "Nord.str"},  // trailing dots and blanks dropped from the question
        {"dot", nullptr},                                        // and a name that ends in one is never an answer
        {"dot.", nullptr},          {"中.str", "中.str"},        // beyond Windows-1252 too
        {"\xFF.str", nullptr},                                   // a host name that is no UTF-8 is not reachable
        {"strecken", "Strecken"},   {"Strecken2", nullptr},     {"", nullptr},
    };
    for (const Case& c : cases) {
        const HostEntry* entry = index.find(c.name);
        if (c.found == nullptr) {
            EXPECT_EQ(entry, nullptr) << c.name;
        } else {
            ASSERT_NE(entry, nullptr) << c.name;
            EXPECT_EQ(entry->name, c.found) << c.name;
        }
    }
}

}  // namespace
}  // namespace talvo::check
