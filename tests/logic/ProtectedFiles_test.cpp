// Files that earlier CDs left read-only or hidden, which Windows will neither replace nor delete.
#include "install/InstallationRun.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/PlatformErrors.h"
#include "tests/fake/FakeOsServices.h"
#include "tests/fake/FakeWindow.h"

namespace talvo {
namespace {

using testing::FakeOsServices;
using testing::FakeWindow;
using testing::FileOptions;
using testing::Trace;

FileOptions Protected(bool readOnly, bool hidden)
{
    FileOptions options;
    options.readOnly = readOnly;
    options.hidden = hidden;
    return options;
}

class ProtectedFiles : public ::testing::Test {
protected:
    // The folder test of a run needs talvo.exe; with it missing the run is aborted before anything
    // changes, and no test here would reach its files.
    ProtectedFiles()
    {
        for (const char* program : {"talvo.exe", "TalvoUpdate.exe", "TalvoVerwaltung.exe"}) {
            os.addFile(std::string("C:\\Talvo\\") + program);
        }
    }

    // Puts the script on the CD as data.txt and runs at once, so a test sets up its files and
    // failures before it calls this.
    void run(const std::string& script)
    {
        os.addFile("D:\\CD\\data.txt", script, true);
        RunInstallation(os, window, "C:\\Talvo");
    }

    // Both attributes have to match exactly, and a path without protection data counts as no
    // match: a file that is gone fails even the check for neither attribute.
    bool hasProtection(const std::string& path, bool readOnly, bool hidden)
    {
        const auto protection = os.protectionOf(path);
        return protection && protection->readOnly == readOnly && protection->hidden == hidden;
    }

    Trace trace;
    FakeOsServices os{trace};
    FakeWindow window{trace};
};

// Copies from earlier CDs kept the CD's read-only attribute, and some CDs carried hidden files:
// files, packages and delete entries reach them all the same.
TEST_F(ProtectedFiles, AreReplacedAndDeleted)
{
    // The three targets are read-only, hidden and both, so each attribute is met alone and
    // together. The content "alt" against the CD's "neu" shows which copy is there afterwards.
    os.addFile("C:\\Talvo\\a.str", "alt", Protected(true, false));
    os.addFile("C:\\Talvo\\b.str", "alt", Protected(false, true));
    os.addFile("C:\\Talvo\\u1.upd", "alt", Protected(true, true));
    os.addFile("C:\\Talvo\\alt1.dat", "alt", Protected(true, false));
    os.addFile("C:\\Talvo\\alt2.dat", "alt", Protected(true, true));
    for (const char* name : {"a.str", "b.str", "u1.upd"}) {
        os.addFile(std::string("D:\\CD\\") + name, "neu", true);
    }

    run("[Updates]\r\na.str\r\nb.str\r\nu1.upd\r\n[Add-Ons]\r\n[Delete]\r\nalt1.dat\r\nalt2.dat\r\n");

    // The closing line would carry a count had an entry failed, so this covers all five entries at
    // once.
    EXPECT_EQ(window.log.back(), "Installation abgeschlossen");
    for (const char* name : {"a.str", "b.str", "u1.upd"}) {
        const std::string path = std::string("C:\\Talvo\\") + name;
        EXPECT_EQ(os.contentOf(path), "neu") << name;
        EXPECT_TRUE(hasProtection(path, false, false)) << name << ": the CD's copy, made writable";
    }
    EXPECT_FALSE(os.hasFile("C:\\Talvo\\alt1.dat"));
    EXPECT_FALSE(os.hasFile("C:\\Talvo\\alt2.dat"));
}

// A file that the change cannot reach stays as the earlier CD left it.
TEST_F(ProtectedFiles, KeepTheirAttributesWhenTheChangeFails)
{
    os.addFile("D:\\CD\\a.str", "neu", true);
    os.addFile("C:\\Talvo\\a.str", "alt", Protected(true, true));
    // The copy itself fails here, with the disk full, so any attribute taken off to make way for
    // it has to be back afterwards.
    os.failCopyTo("C:\\Talvo\\a.str", 112);
    os.addFile("C:\\Talvo\\alt.dat", "alt", Protected(true, true));
    os.failDelete("C:\\Talvo\\alt.dat", kErrorSharingViolation);

    run("[Updates]\r\na.str\r\n[Add-Ons]\r\n[Delete]\r\nalt.dat\r\n");

    // One failed copy and one failed delete: 1 + 1 = 2.
    EXPECT_EQ(window.log.back(), "Installation mit 2 Fehlern abgeschlossen");
    EXPECT_EQ(os.contentOf("C:\\Talvo\\a.str"), "alt");
    EXPECT_TRUE(hasProtection("C:\\Talvo\\a.str", true, true));
    EXPECT_EQ(os.contentOf("C:\\Talvo\\alt.dat"), "alt");
    EXPECT_TRUE(hasProtection("C:\\Talvo\\alt.dat", true, true));
}

}  // namespace
}  // namespace talvo
