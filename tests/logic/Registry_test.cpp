/*
 * Checks TRegistry against a fake registry: which key is current after opens, failed opens and a
 * close, how stored data of different types reads as text, and when a RegistryError is raised. Two
 * tables hold the open sequences and the reads, and each row becomes a test under its own name.
 * The tests set values and failure switches on the fake, then act through a TRegistry. A written
 * marker value shows where the current key is, and the fake's count of open keys shows whether
 * they were released.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/PlatformErrors.h"
#include "tests/fake/FakeOsServices.h"

namespace talvo {
namespace {

using testing::FakeOsServices;
using testing::Trace;

// One OpenKey call and its expected answer. A key with a leading backslash counts from the root,
// one without from the current key.
struct Open {
    std::string key;
    bool canCreate;
    bool opens;
};

struct SequenceCase {
    const char* name;
    std::vector<Open> opens;
    // The key that is current at the end, seen as where a write lands.
    std::string current;
    // Keys that exist afterwards beyond the fixture's HKCR\A\B and HKCR\B.
    std::vector<std::string> created;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const SequenceCase& c, std::ostream* out)
{
    *out << c.name;
}

// The key path of the dump line that holds the value "mark".
std::string KeyHoldingMark(const FakeOsServices& os)
{
    // A value line starts with the key path, then the value name in brackets: a line starting
    // "HKEY_CLASSES_ROOT\A [mark]" gives "HKEY_CLASSES_ROOT\A".
    for (const std::string& line : os.registryDump()) {
        const auto at = line.find(" [mark]");
        if (at != std::string::npos) {
            return line.substr(0, at);
        }
    }
    return "<no mark>";
}

std::vector<std::string> KeysOf(const FakeOsServices& os)
{
    std::vector<std::string> keys;
    for (const std::string& line : os.registryDump()) {
        // Lines with " [" hold values and would list their key a second time; the others are the
        // keys themselves.
        if (line.find(" [") == std::string::npos) {
            keys.push_back(line);
        }
    }
    return keys;
}

class RegistryOpenSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(RegistryOpenSequence, LeavesTheRightKeyCurrent)
{
    Trace trace;
    FakeOsServices os(trace);
    os.setRegistryValue(kClassesRoot, "A\\B", "x", kRegSz, "ab");
    os.setRegistryValue(kClassesRoot, "B", "x", kRegSz, "b");
    {
        // The inner scope ends the TRegistry before the checks below, so the count of 0 open keys
        // covers its destructor too.
        TRegistry registry(os, kClassesRoot);
        for (const Open& open : GetParam().opens) {
            EXPECT_EQ(registry.OpenKey(open.key, open.canCreate), open.opens) << "opening \"" << open.key << "\"";
        }
        registry.WriteString("mark", "");
    }
    EXPECT_EQ(KeyHoldingMark(os), GetParam().current);
    // Setting A\B also made A, so the fixture starts with four keys, counting the root. The
    // created ones are sorted in because the dump is compared in its own order: for
    // CreateBelowTheCurrentKey, A\C belongs between A\B and B.
    std::vector<std::string> keys{"HKEY_CLASSES_ROOT", "HKEY_CLASSES_ROOT\\A", "HKEY_CLASSES_ROOT\\A\\B",
                                  "HKEY_CLASSES_ROOT\\B"};
    keys.insert(keys.end(), GetParam().created.begin(), GetParam().created.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(KeysOf(os), keys);
    EXPECT_EQ(os.openRegistryKeys(), 0);
    EXPECT_EQ(trace.events, std::vector<std::string>{}) << "no key closed twice";
}

const std::string kRoot = "HKEY_CLASSES_ROOT";

// In CreateFromTheRoot the open of \C\D starts at the root although A is current, and makes C and
// D below it, so both are listed as created and the mark lands in C\D. A failed open leaves the
// mark where the last good one put it: A, then a missing C, gives A.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RegistryOpenSequence,
    ::testing::Values(
        SequenceCase{"NothingOpenIsTheRoot", {}, kRoot, {}},
        SequenceCase{"FirstRelativeNameBelowTheRoot", {{"A", false, true}}, kRoot + "\\A", {}},
        SequenceCase{"RelativeNameBelowTheCurrentKey", {{"A", false, true}, {"B", false, true}}, kRoot + "\\A\\B", {}},
        SequenceCase{"LeadingBackslashFromTheRoot", {{"A", false, true}, {"\\B", false, true}}, kRoot + "\\B", {}},
        SequenceCase{"BackslashAloneIsTheRoot", {{"A\\B", false, true}, {"\\", false, true}}, kRoot, {}},
        SequenceCase{"BackslashAloneWithCreateFlag", {{"A", false, true}, {"\\", true, true}}, kRoot, {}},
        SequenceCase{"RelativeAfterBackslashBelowTheRoot",
                     {{"A", false, true}, {"\\", false, true}, {"B", false, true}},
                     kRoot + "\\B",
                     {}},
        SequenceCase{"NestedNameInOneOpen", {{"\\A\\B", false, true}}, kRoot + "\\A\\B", {}},
        SequenceCase{"LetterCaseIgnored", {{"a", false, true}, {"b", false, true}}, kRoot + "\\A\\B", {}},
        SequenceCase{"EmptyNameReopensTheCurrentKey", {{"A", false, true}, {"", false, true}}, kRoot + "\\A", {}},
        SequenceCase{"EmptyNameWithNothingOpen", {{"", false, true}}, kRoot, {}},
        SequenceCase{"FailedOpenKeepsTheCurrentKey", {{"A", false, true}, {"C", false, false}}, kRoot + "\\A", {}},
        SequenceCase{
            "FailedOpenFromTheRootKeepsTheCurrentKey", {{"A", false, true}, {"\\C", false, false}}, kRoot + "\\A", {}},
        SequenceCase{"FailedFirstOpenKeepsTheRoot", {{"C", false, false}}, kRoot, {}},
        SequenceCase{
            "CreateBelowTheCurrentKey", {{"A", false, true}, {"C", true, true}}, kRoot + "\\A\\C", {kRoot + "\\A\\C"}},
        SequenceCase{"CreateFromTheRoot",
                     {{"A", false, true}, {"\\C\\D", true, true}},
                     kRoot + "\\C\\D",
                     {kRoot + "\\C", kRoot + "\\C\\D"}},
        SequenceCase{"CreateReusesAnExistingKey", {{"a", true, true}, {"B", true, true}}, kRoot + "\\A\\B", {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Registry, CloseKeyMakesTheRootCurrent)
{
    Trace trace;
    FakeOsServices os(trace);
    os.setRegistryValue(kClassesRoot, "A\\B", "x", kRegSz, "ab");
    {
        TRegistry registry(os, kClassesRoot);
        ASSERT_TRUE(registry.OpenKey("A", false));
        // CloseKey has to release the key and also forget it as current. Were A still current, the
        // next open would look for A\A\B and fail.
        registry.CloseKey();
        EXPECT_EQ(os.openRegistryKeys(), 0);
        ASSERT_TRUE(registry.OpenKey("A\\B", false)) << "below the root again, not below A";
        EXPECT_EQ(os.openRegistryKeys(), 1);
    }
    EXPECT_EQ(os.openRegistryKeys(), 0);
    EXPECT_EQ(trace.events, std::vector<std::string>{});
}

TEST(Registry, OpensWithFullAccessUnlessToldToRead)
{
    Trace trace;
    FakeOsServices os(trace);
    os.setRegistryValue(kLocalMachine, "Software\\Talvo", "x", kRegSz, "1");
    // Opens that ask for full access are refused from here on. The first TRegistry therefore fails
    // at a key that exists, while the one with Read gets through, also on a relative open below
    // its current key.
    os.refuseFullAccess = true;
    EXPECT_FALSE(TRegistry(os, kLocalMachine).OpenKey("Software", false));
    TRegistry reading(os, kLocalMachine, RegistryAccess::Read);
    EXPECT_TRUE(reading.OpenKey("Software", false));
    EXPECT_TRUE(reading.OpenKey("Talvo", false));
}

// How the value stands when it is read.
enum class Stored { AsGiven, UnderAnotherName, ChangingWhileRead };

struct ReadCase {
    const char* name;
    std::uint32_t type;
    std::string data;
    std::string text;  // or the error's message
    bool raises = false;
    Stored stored = Stored::AsGiven;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class RegistryReadString : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RegistryReadString, ReadsTextOrRaises)
{
    Trace trace;
    FakeOsServices os(trace);
    // Under "other" the key exists but the value asked for does not, which reads as empty rather
    // than raising.
    const char* name = GetParam().stored == Stored::UnderAnotherName ? "other" : "Inno Setup: App Path";
    os.setRegistryValue(kLocalMachine, "Software\\Talvo", name, GetParam().type, GetParam().data);
    // The value changes between the question for its size and the read of its data, which has to
    // raise.
    os.registryValueChangesWhileRead = GetParam().stored == Stored::ChangingWhileRead;
    TRegistry registry(os, kLocalMachine);
    ASSERT_TRUE(registry.OpenKey("Software\\Talvo", false));
    if (GetParam().raises) {
        try {
            registry.ReadString("Inno Setup: App Path");
            ADD_FAILURE() << "no RegistryError";
        } catch (const RegistryError& error) {
            EXPECT_STREQ(error.what(), GetParam().text.c_str());
        }
    } else {
        EXPECT_EQ(registry.ReadString("Inno Setup: App Path"), GetParam().text);
    }
}

using namespace std::string_literals;
const std::string kBadType = "Ungültiger Datentyp für 'Inno Setup: App Path'";

// The s suffix keeps the NUL bytes inside a literal; without it the string would end before the
// first one. Text is cut there: "D:\Talvo", NUL, "D:\Alt", NUL is 16 bytes and reads as the first
// 8. The type matters only once there is data: a Dword without bytes reads as empty, one of four
// bytes raises.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryReadString,
    ::testing::Values(ReadCase{"String", kRegSz, "D:\\Talvo\0"s, "D:\\Talvo"},
                      ReadCase{"StringWithoutNul", kRegSz, "D:\\Talvo", "D:\\Talvo"},
                      ReadCase{"CutAtTheFirstNul", kRegSz, "D:\\Talvo\0D:\\Alt\0"s, "D:\\Talvo"},
                      ReadCase{"LeadingNulGivesEmpty", kRegSz, "\0D:\\Talvo\0"s, ""},
                      ReadCase{"TrailingBackslashKept", kRegSz, " D:\\Talvo\\\0"s, " D:\\Talvo\\"},
                      ReadCase{"ExpandableNotExpanded", kRegExpandSz, "%ProgramFiles%\\Talvo\0"s,
                               "%ProgramFiles%\\Talvo"},
                      ReadCase{"EmptyString", kRegSz, "", ""}, ReadCase{"OtherTypeWithoutData", kRegDword, "", ""},
                      ReadCase{"BinaryWithoutData", kRegBinary, "", ""},
                      ReadCase{"Dword", kRegDword, "\x01\0\0\0"s, kBadType, true},
                      ReadCase{"MultiString", kRegMultiSz, "D:\\Talvo\0\0"s, kBadType, true},
                      ReadCase{"Binary", kRegBinary, "D", kBadType, true},
                      ReadCase{"NoneTypeWithData", kRegNone, "D:\\Talvo\0"s, kBadType, true},
                      ReadCase{"MissingValueReadsEmpty", kRegSz, "x\0"s, "", false, Stored::UnderAnotherName},
                      ReadCase{"ValueChangedAfterItsSize", kRegSz, "D:\\Talvo\0"s,
                               "Konnte Daten für 'Inno Setup: App Path' nicht holen", true, Stored::ChangingWhileRead}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Registry, RefusedWriteRaisesWithTheValueName)
{
    Trace trace;
    FakeOsServices os(trace);
    // Refuses values only: the key .lok can still be created below, so the error comes from
    // WriteString.
    os.refuseRegistryWrites = true;
    TRegistry registry(os, kClassesRoot);
    ASSERT_TRUE(registry.OpenKey(".lok", true));
    for (const std::string name : {"", "Name"}) {
        try {
            registry.WriteString(name, "TalvoFahrzeugEditor");
            ADD_FAILURE() << "no RegistryError";
        } catch (const RegistryError& error) {
            EXPECT_EQ(error.what(), "Konnte Daten für '" + name + "' nicht setzen");
        }
    }
}

}  // namespace
}  // namespace talvo
