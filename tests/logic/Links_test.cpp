// Links planted in the installation folder: the run changes nothing through them.
#include "install/InstallationRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "install/RunRecord.h"
#include "tests/fake/FakeOsServices.h"
#include "tests/fake/FakeWindow.h"

namespace talvo {
namespace {

using testing::FakeOsServices;
using testing::FakeWindow;
using testing::FileOptions;
using testing::Trace;

// Lies on another drive than the installation folder, so a change to it can only have come through
// a planted link.
const char* const kOutside = "E:\\Fremd\\wichtig.txt";
const char* const kRecord = "C:\\Talvo\\TalvoInstall.log";

// A file of two names, the other one outside the installation folder.
FileOptions SecondName(bool readOnly = false)
{
    // Only the count of names is set, not where the other name lies. What happens to the shared
    // file is therefore checked through the name in the installation folder.
    FileOptions options;
    options.names = 2;
    options.readOnly = readOnly;
    return options;
}

struct LinkCase {
    const char* name;
    std::function<void(FakeOsServices&)> plant;
    std::string script;
    std::vector<std::string> lines;  // of the window, each expected in it
    const char* link;                // what was planted, as it must stay; none where the run replaces it
    // For a symbolic link this is empty although kOutside holds "draußen": the fake answers for
    // the link itself, not for its target. A file of two names must keep "geteilt".
    std::string linkContent;
    bool linkReadOnly = false;
};

TEST(Links, NoChangeGoesThroughALink)
{
    // Middle part of a failure line, between what failed and the path. A refused delete reads
    // "Löschen fehlgeschlagen (Verknüpfung, wird nicht verändert): C:\Talvo\alt.dat".
    const std::string refused = "(Verknüpfung, wird nicht verändert): ";
    const std::string updates = "[Updates]\r\nneu.dat\r\n[Add-Ons]\r\n";
    const std::string deletes = "[Updates]\r\n[Add-Ons]\r\n[Delete]\r\nalt.dat\r\n";
    // A refused delete or copy counts as a failure, so the run ends "mit 1 Fehler". A refused
    // record gives its line only, and the end line stays without a count. Read-only matters for
    // the files of two names: the names share one attribute, so lifting it for a delete or a copy
    // would also unprotect the other name.
    const std::vector<LinkCase> cases = {
        {"a delete entry that is a symbolic link",
         [](FakeOsServices& os) { os.addSymbolicLink("C:\\Talvo\\alt.dat", kOutside); },
         deletes,
         {"Löschen fehlgeschlagen " + refused + "C:\\Talvo\\alt.dat", "Installation mit 1 Fehler abgeschlossen"},
         "C:\\Talvo\\alt.dat",
         ""},
        {"a read-only delete entry of two names: its protection stays",
         [](FakeOsServices& os) { os.addFile("C:\\Talvo\\alt.dat", "geteilt", SecondName(true)); },
         deletes,
         {"Löschen fehlgeschlagen " + refused + "C:\\Talvo\\alt.dat", "Installation mit 1 Fehler abgeschlossen"},
         "C:\\Talvo\\alt.dat",
         "geteilt",
         true},
        {"a read-only copy target of two names: its protection stays",
         [](FakeOsServices& os) { os.addFile("C:\\Talvo\\neu.dat", "geteilt", SecondName(true)); },
         updates,
         {"Kopieren fehlgeschlagen " + refused + "D:\\CD\\neu.dat -> C:\\Talvo\\neu.dat",
          "Installation mit 1 Fehler abgeschlossen"},
         "C:\\Talvo\\neu.dat",
         "geteilt",
         true},
        {"a copy target that is a symbolic link is replaced by the new file",
         [](FakeOsServices& os) { os.addSymbolicLink("C:\\Talvo\\neu.dat", kOutside); },
         updates,
         {"Installation abgeschlossen"},
         nullptr,
         ""},
        {"a copy's leftover that is a symbolic link",
         [](FakeOsServices& os) { os.addSymbolicLink("C:\\Talvo\\~tlv1234.tmp", kOutside); },
         updates,
         {"Installation abgeschlossen"},
         "C:\\Talvo\\~tlv1234.tmp",
         ""},
        {"a record that is a symbolic link",
         [](FakeOsServices& os) { os.addSymbolicLink(kRecord, kOutside); },
         updates,
         {"Protokoll konnte nicht geschrieben werden " + refused + kRecord, "Installation abgeschlossen"},
         kRecord,
         ""},
        {"a record of two names",
         [](FakeOsServices& os) { os.addFile(kRecord, "geteilt", SecondName()); },
         updates,
         {"Protokoll konnte nicht geschrieben werden " + refused + kRecord, "Installation abgeschlossen"},
         kRecord,
         "geteilt"},
        {"a record that is a symbolic link grown past its limit is neither renamed nor removed",
         [](FakeOsServices& os) {
             os.addSymbolicLink(kRecord, kOutside);
             // Set after the link exists, one byte past the limit. Had the run moved the link
             // away, the check at its path would find no file, or a new record with content
             // instead of "".
             os.setFileSize(kRecord, kRecordLimit + 1);
         },
         updates,
         {"Protokoll konnte nicht geschrieben werden " + refused + kRecord, "Installation abgeschlossen"},
         kRecord,
         ""},
    };
    for (const LinkCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Trace comes first because the fakes of the system and the window both take it. All three
        // are new for each row, so no link is left over for the next one.
        Trace trace;
        FakeOsServices os{trace};
        FakeWindow window{trace};
        os.addFile("C:\\Talvo\\talvo.exe");
        os.addFile(kOutside, "draußen", true);
        os.addFile("D:\\CD\\neu.dat", "neu", true);
        row.plant(os);
        os.addFile("D:\\CD\\data.txt", row.script, true);
        RunInstallation(os, window, "C:\\Talvo");

        // The lines may stand anywhere in the log, among others and in any order.
        for (const std::string& line : row.lines) {
            EXPECT_NE(std::find(window.log.begin(), window.log.end(), line), window.log.end()) << line;
        }
        // Content and attribute are checked apart, as a run could leave the text alone and still
        // lift the write protection through the link.
        EXPECT_EQ(os.contentOf(kOutside), "draußen");
        EXPECT_TRUE(os.isReadOnly(kOutside));
        if (row.link != nullptr) {
            // A missing link ends the whole test here, so the rows after it do not run.
            ASSERT_TRUE(os.hasFile(row.link));
            EXPECT_EQ(os.contentOf(row.link), row.linkContent);
            EXPECT_EQ(os.isReadOnly(row.link), row.linkReadOnly);
        } else {
            // Together with the unchanged kOutside this shows that the new file took the link's
            // place and was not written through it.
            EXPECT_EQ(os.contentOf("C:\\Talvo\\neu.dat"), "neu");
        }
    }
}

}  // namespace
}  // namespace talvo
