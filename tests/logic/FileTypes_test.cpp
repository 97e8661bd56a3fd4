/*
 * Registers the program's file types in the fake registry and compares the resulting dump, mostly
 * as a whole, so that a missing key and a surplus one both fail. The expected tree is kept once
 * with a placeholder and filled in for the folder under test. Two kinds of refusal are told apart:
 * a value that cannot be written ends the registration with an exception, while a key that cannot
 * be created or opened is passed over. Key handles are counted by the fake and must be back at
 * zero after a registration, also after one that threw.
 */
#include "registration/FileTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformErrors.h"
#include "tests/fake/FakeOsServices.h"

namespace talvo {
namespace {

using testing::FakeOsServices;
using testing::Trace;

// The whole classes tree after one registration, with <folder> standing for the installation folder.
const std::vector<std::string> kRegisteredTree = {
    R"(HKEY_CLASSES_ROOT)",
    R"(HKEY_CLASSES_ROOT\.fst)",
    R"(HKEY_CLASSES_ROOT\.fst [] type 1 = TalvoFuehrerstandEditor\0)",
    R"(HKEY_CLASSES_ROOT\.lok)",
    R"(HKEY_CLASSES_ROOT\.lok [] type 1 = TalvoFahrzeugEditor\0)",
    R"(HKEY_CLASSES_ROOT\.ls)",
    R"(HKEY_CLASSES_ROOT\.ls [] type 1 = TalvoGebaeudeEditor\0)",
    R"(HKEY_CLASSES_ROOT\.str)",
    R"(HKEY_CLASSES_ROOT\.str [] type 1 = TalvoStreckenEditor\0)",
    R"(HKEY_CLASSES_ROOT\.tad)",
    R"(HKEY_CLASSES_ROOT\.tad [] type 1 = TalvoVerwaltung\0)",
    R"(HKEY_CLASSES_ROOT\.tsc)",
    R"(HKEY_CLASSES_ROOT\.tsc [] type 1 = TalvoVerwaltung\0)",
    R"(HKEY_CLASSES_ROOT\.upd)",
    R"(HKEY_CLASSES_ROOT\.upd [] type 1 = TalvoUpdate\0)",
    R"(HKEY_CLASSES_ROOT\.wag)",
    R"(HKEY_CLASSES_ROOT\.wag [] type 1 = TalvoFahrzeugEditor\0)",
    R"(HKEY_CLASSES_ROOT\TalvoFahrzeugEditor)",
    R"(HKEY_CLASSES_ROOT\TalvoFahrzeugEditor\DefaultIcon)",
    R"(HKEY_CLASSES_ROOT\TalvoFahrzeugEditor\DefaultIcon [] type 1 = <folder>\TalvoFahrzeugEditor.exe,0\0)",
    R"(HKEY_CLASSES_ROOT\TalvoFahrzeugEditor\Shell)",
    R"(HKEY_CLASSES_ROOT\TalvoFahrzeugEditor\Shell\Open)",
    R"(HKEY_CLASSES_ROOT\TalvoFahrzeugEditor\Shell\Open\command)",
    R"(HKEY_CLASSES_ROOT\TalvoFahrzeugEditor\Shell\Open\command [] type 1 = "<folder>\TalvoFahrzeugEditor.exe" "%1"\0)",
    R"(HKEY_CLASSES_ROOT\TalvoFuehrerstandEditor)",
    R"(HKEY_CLASSES_ROOT\TalvoFuehrerstandEditor\DefaultIcon)",
    R"(HKEY_CLASSES_ROOT\TalvoFuehrerstandEditor\DefaultIcon [] type 1 = <folder>\TalvoFuehrerstandEditor.exe,0\0)",
    R"(HKEY_CLASSES_ROOT\TalvoFuehrerstandEditor\Shell)",
    R"(HKEY_CLASSES_ROOT\TalvoFuehrerstandEditor\Shell\Open)",
    R"(HKEY_CLASSES_ROOT\TalvoFuehrerstandEditor\Shell\Open\command)",
    R"(HKEY_CLASSES_ROOT\TalvoFuehrerstandEditor\Shell\Open\command [] type 1 = "<folder>\TalvoFuehrerstandEditor.exe" "%1"\0)",
    R"(HKEY_CLASSES_ROOT\TalvoGebaeudeEditor)",
    R"(HKEY_CLASSES_ROOT\TalvoGebaeudeEditor\DefaultIcon)",
    R"(HKEY_CLASSES_ROOT\TalvoGebaeudeEditor\DefaultIcon [] type 1 = <folder>\TalvoGebaeudeEditor.exe,0\0)",
    R"(HKEY_CLASSES_ROOT\TalvoGebaeudeEditor\Shell)",
    R"(HKEY_CLASSES_ROOT\TalvoGebaeudeEditor\Shell\Open)",
    R"(HKEY_CLASSES_ROOT\TalvoGebaeudeEditor\Shell\Open\command)",
    R"(HKEY_CLASSES_ROOT\TalvoGebaeudeEditor\Shell\Open\command [] type 1 = "<folder>\TalvoGebaeudeEditor.exe" "%1"\0)",
    R"(HKEY_CLASSES_ROOT\TalvoStreckenEditor)",
    R"(HKEY_CLASSES_ROOT\TalvoStreckenEditor\DefaultIcon)",
    R"(HKEY_CLASSES_ROOT\TalvoStreckenEditor\DefaultIcon [] type 1 = <folder>\TalvoStreckenEditor.exe,0\0)",
    R"(HKEY_CLASSES_ROOT\TalvoStreckenEditor\Shell)",
    R"(HKEY_CLASSES_ROOT\TalvoStreckenEditor\Shell\Open)",
    R"(HKEY_CLASSES_ROOT\TalvoStreckenEditor\Shell\Open\command)",
    R"(HKEY_CLASSES_ROOT\TalvoStreckenEditor\Shell\Open\command [] type 1 = "<folder>\TalvoStreckenEditor.exe" "%1"\0)",
    R"(HKEY_CLASSES_ROOT\TalvoUpdate)",
    R"(HKEY_CLASSES_ROOT\TalvoUpdate\DefaultIcon)",
    R"(HKEY_CLASSES_ROOT\TalvoUpdate\DefaultIcon [] type 1 = <folder>\TalvoUpdate.exe,0\0)",
    R"(HKEY_CLASSES_ROOT\TalvoUpdate\Shell)",
    R"(HKEY_CLASSES_ROOT\TalvoUpdate\Shell\Open)",
    R"(HKEY_CLASSES_ROOT\TalvoUpdate\Shell\Open\command)",
    R"(HKEY_CLASSES_ROOT\TalvoUpdate\Shell\Open\command [] type 1 = "<folder>\TalvoUpdate.exe" "%1"\0)",
    R"(HKEY_CLASSES_ROOT\TalvoVerwaltung)",
    R"(HKEY_CLASSES_ROOT\TalvoVerwaltung\DefaultIcon)",
    R"(HKEY_CLASSES_ROOT\TalvoVerwaltung\DefaultIcon [] type 1 = <folder>\TalvoVerwaltung.exe,0\0)",
    R"(HKEY_CLASSES_ROOT\TalvoVerwaltung\Shell)",
    R"(HKEY_CLASSES_ROOT\TalvoVerwaltung\Shell\Open)",
    R"(HKEY_CLASSES_ROOT\TalvoVerwaltung\Shell\Open\command)",
    R"(HKEY_CLASSES_ROOT\TalvoVerwaltung\Shell\Open\command [] type 1 = "<folder>\TalvoVerwaltung.exe" "%1"\0)",
};

// Fills the installation folder into a copy of the expected tree. One replacement per line is
// enough, because no line holds the placeholder twice; a second one would be left standing. With
// "D:\Talvo" the icon line of TalvoUpdate ends in "D:\Talvo\TalvoUpdate.exe,0\0".
std::vector<std::string> TreeFor(const std::string& folder)
{
    std::vector<std::string> tree = kRegisteredTree;
    for (std::string& line : tree) {
        const auto at = line.find("<folder>");
        if (at != std::string::npos) {
            // 8 is the length of "<folder>" and has to change with it.
            line.replace(at, 8, folder);
        }
    }
    return tree;
}

// Checks after every registration that the wrapper closed each key it opened, exactly once.
class FileTypes : public ::testing::Test {
protected:
    // Runs after a test body that failed or threw as well. The key count covers the fixture's own
    // fake, so a test that makes another fake must check that one itself. The trace is shared by
    // them all: registering must not add a single event to it, such as a copy or a launch.
    void TearDown() override
    {
        EXPECT_EQ(os.openRegistryKeys(), 0);
        EXPECT_EQ(trace.events, std::vector<std::string>{});
    }

    // Declared before the fake that is constructed from it, since members are initialised in the
    // order of declaration.
    Trace trace;
    FakeOsServices os{trace};
};

TEST_F(FileTypes, WritesTheWholeTreeForAFolder)
{
    for (const std::string folder : {"D:\\Talvo", "C:\\Program Files\\Talvo"}) {
        // A new fake for each folder starts without the keys of the previous one, so the second
        // tree cannot pass on what the first left. The folder with a blank shows that the path is
        // quoted in the command but not in the icon value.
        FakeOsServices fresh(trace);
        RegisterFileTypes(fresh, folder);
        EXPECT_EQ(fresh.registryDump(), TreeFor(folder)) << folder;
        EXPECT_EQ(fresh.openRegistryKeys(), 0);
    }
}

TEST_F(FileTypes, RegisteringAgainGivesTheTreeOfRegisteringOnce)
{
    RegisterFileTypes(os, "D:\\Talvo");
    RegisterFileTypes(os, "D:\\Talvo");
    EXPECT_EQ(os.registryDump(), TreeFor("D:\\Talvo"));
    // The key names do not depend on the folder, so the third registration meets the same keys and
    // has to replace their data. The whole dump is compared, so a path still pointing to D: would
    // show.
    RegisterFileTypes(os, "E:\\Spiele\\Talvo");
    EXPECT_EQ(os.registryDump(), TreeFor("E:\\Spiele\\Talvo")) << "existing values are overwritten";
}

TEST_F(FileTypes, KeepsOtherKeysAndValues)
{
    // Both planted entries lie right beside what the registration writes: a named value in the
    // extension's key, and a second verb under the same Shell key. Deleting and rebuilding either
    // key would lose them.
    os.setRegistryValue(kClassesRoot, ".lok", "Content Type", kRegSz, "text/plain");
    os.setRegistryValue(kClassesRoot, "TalvoFahrzeugEditor\\Shell\\Edit\\command", "", kRegSz, "notepad \"%1\"");
    RegisterFileType(os, ".lok", "TalvoFahrzeugEditor", "D:\\Talvo\\TalvoFahrzeugEditor.exe");
    const std::vector<std::string> dump = os.registryDump();
    // Looks for a whole line of the dump, so type and data must match too. The planted values show
    // no \0 at their end, whereas the registered command does.
    const auto has = [&](const std::string& line) { return std::find(dump.begin(), dump.end(), line) != dump.end(); };
    EXPECT_TRUE(has(R"(HKEY_CLASSES_ROOT\.lok [Content Type] type 1 = text/plain)"));
    EXPECT_TRUE(has(R"(HKEY_CLASSES_ROOT\TalvoFahrzeugEditor\Shell\Edit\command [] type 1 = notepad "%1")"));
    // The two adjacent literals join into one expected line.
    EXPECT_TRUE(has(R"(HKEY_CLASSES_ROOT\TalvoFahrzeugEditor\Shell\Open\command [] type 1 = )"
                    R"("D:\Talvo\TalvoFahrzeugEditor.exe" "%1"\0)"));
}

// Creating keys still works here and just the writing of values is refused, so the registration
// gets as far as its first value.
TEST_F(FileTypes, RefusedWriteEndsTheRegistration)
{
    os.refuseRegistryWrites = true;
    try {
        RegisterFileTypes(os, "D:\\Talvo");
        // Records the failure without leaving the test, so the dump below is still checked. An
        // exception of another type would pass the handler and fail the test.
        ADD_FAILURE() << "no RegistryError";
    } catch (const RegistryError& error) {
        EXPECT_STREQ(error.what(), "Konnte Daten für '' nicht setzen");
    }
    // The first row's extension key was created before its write failed; nothing came after.
    EXPECT_EQ(os.registryDump(), (std::vector<std::string>{"HKEY_CLASSES_ROOT", "HKEY_CLASSES_ROOT\\.fst"}));
}

// Unlike a refused value, a refused key raises nothing, so the caller cannot learn from an
// exception that no type was registered.
TEST_F(FileTypes, KeysThatCannotBeCreatedAreSkippedSilently)
{
    for (const bool keyCreation : {true, false}) {
        FakeOsServices refusing(trace);
        // Exactly one of the two refusals is active in a pass: first the creation of keys, then
        // full access to them. Either alone must leave the registry empty, without even the root's
        // line in the dump.
        refusing.refuseKeyCreation = keyCreation;
        refusing.refuseFullAccess = !keyCreation;
        EXPECT_NO_THROW(RegisterFileTypes(refusing, "D:\\Talvo"));
        EXPECT_EQ(refusing.registryDump(), std::vector<std::string>{});
        EXPECT_EQ(refusing.openRegistryKeys(), 0);
    }
}

}  // namespace
}  // namespace talvo
