/*
 * Checks the steps between a script line and its target: the kind of an entry from its last
 * characters, the split of a path into folder and name, and the making of the folders. FolderPart
 * keeps the closing separator, and PrepareDirectories depends on it, since it makes only pieces
 * that a separator ends.
 */
#include "install/ScriptEntries.h"

#include <gtest/gtest.h>

#include <vector>

#include "install/DirectoryPreparation.h"
#include "install/EntryPaths.h"
#include "tests/fake/FakeOsServices.h"

namespace talvo {
namespace {

TEST(ClassifyUpdateEntry, UsesTheLastThreeCharactersOnly)
{
    // Three characters or fewer are no entry, even "EXE". From four on the last three decide, with
    // no dot needed, so "xEXE" is a program. A trailing blank shifts them: "a.exe " ends in "xe "
    // and is a file. Section headings are not recognised here and come out as files.
    const std::vector<std::pair<std::string, EntryStep>> cases = {
        {"", EntryStep::None},
        {"abc", EntryStep::None},
        {"EXE", EntryStep::None},
        {"a.exe", EntryStep::Program},
        {"SETUP.EXE", EntryStep::Program},
        {"xEXE", EntryStep::Program},
        {"setup.ExE", EntryStep::Program},
        {"paket.Upd", EntryStep::UpdatePackage},
        {"pakete\\u1.upd", EntryStep::UpdatePackage},
        {"Read.me", EntryStep::File},
        {"a.exe ", EntryStep::File},
        {"Strecken\\Nord\\a.str", EntryStep::File},
        {"a.ÉXE", EntryStep::File},  // only a-z are upper-cased
        {"a.éxe", EntryStep::File},
        // Characters, not the bytes of UTF-8, are counted: three letters are no entry.
        {"äbc", EntryStep::None},
        {"€€€", EntryStep::None},
        {"äbcd", EntryStep::File},
        {"Ä.exe", EntryStep::Program},
        {"[Add-Ons]", EntryStep::File},
    };
    for (const auto& [line, kind] : cases) {
        EXPECT_EQ(ClassifyUpdateEntry(line), kind) << '"' << line << '"';
    }
}

TEST(PathParts, SplitAtTheLastSeparatorOrColon)
{
    EXPECT_EQ(FileNamePart("pakete\\u1.upd"), "u1.upd");
    EXPECT_EQ(FileNamePart("u1.upd"), "u1.upd");
    EXPECT_EQ(FileNamePart("a:b\\c:d.upd"), "d.upd");
    EXPECT_EQ(FileNamePart("pakete/u1.upd"), "u1.upd");
    EXPECT_EQ(FolderPart("C:\\Talvo\\Strecken\\a.str"), "C:\\Talvo\\Strecken\\");
    // The colon is the last divider here and stays with the folder, as a backslash does, so both
    // parts joined give the path again.
    EXPECT_EQ(FolderPart("C:\\Talvo\\x:y"), "C:\\Talvo\\x:");
    EXPECT_EQ(FolderPart("a.str"), "");
    EXPECT_EQ(FolderPart("C:\\Talvo\\Strecken/Nord/a.str"), "C:\\Talvo\\Strecken/Nord/");
}

TEST(PrepareDirectories, EnsuresEveryPrefixInOrder)
{
    testing::Trace trace;
    testing::FakeOsServices os(trace);
    os.addDirectory("C:\\Spiele");
    // Adds the tests for existing folders to the trace; otherwise only the attempts to create them
    // are recorded.
    os.traceTests = true;
    PrepareDirectories(os, "C:\\Spiele\\Talvo\\Strecken\\Nord\\");
    const std::vector<std::string> expected = {
        "directory? C: yes",
        "directory? C:\\Spiele yes",
        "directory? C:\\Spiele\\Talvo no",
        "mkdir C:\\Spiele\\Talvo",
        "directory? C:\\Spiele\\Talvo\\Strecken no",
        "mkdir C:\\Spiele\\Talvo\\Strecken",
        "directory? C:\\Spiele\\Talvo\\Strecken\\Nord no",
        "mkdir C:\\Spiele\\Talvo\\Strecken\\Nord",
    };
    EXPECT_EQ(trace.events, expected);
    EXPECT_TRUE(os.hasDirectory("C:\\Spiele\\Talvo\\Strecken\\Nord"));
}

// Windows reads "/" as "\\": a file entry Strecken/Nord/a.str needs the same folders.
TEST(PrepareDirectories, TakesSlashesAsSeparators)
{
    testing::Trace trace;
    testing::FakeOsServices os(trace);
    os.addDirectory("C:\\Talvo");
    PrepareDirectories(os, "C:\\Talvo\\Strecken/Nord/");
    // The path is passed on as written, slash included; C:\Talvo is there already and gets no
    // mkdir.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"mkdir C:\\Talvo\\Strecken", "mkdir C:\\Talvo\\Strecken/Nord"}));
}

TEST(PrepareDirectories, IgnoresFailuresAndNeverCreatesAFinalPiece)
{
    testing::Trace trace;
    testing::FakeOsServices os(trace);
    os.addDirectory("C:\\Talvo");
    // With a file in its place Strecken cannot be made. The failure stops nothing: Nord is tried
    // next and fails as well.
    os.addFile("C:\\Talvo\\Strecken", "a file in the way");
    PrepareDirectories(os, "C:\\Talvo\\Strecken\\Nord\\");
    // No separator follows "x:", so it is not created and adds no line to the trace.
    PrepareDirectories(os, "C:\\Talvo\\x:");
    const std::vector<std::string> expected = {
        "mkdir C:\\Talvo\\Strecken (failed)",
        "mkdir C:\\Talvo\\Strecken\\Nord (failed)",
    };
    EXPECT_EQ(trace.events, expected);
}

}  // namespace
}  // namespace talvo
