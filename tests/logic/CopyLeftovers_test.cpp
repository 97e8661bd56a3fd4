// What copies of this program that never ended left beside their targets, and what the next run
// removes of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "install/InstallationRun.h"
#include "platform/CopyTemporaryName.h"
#include "tests/fake/FakeOsServices.h"
#include "tests/fake/FakeWindow.h"
#include "tests/names/CopyLeftoverCases.h"

namespace talvo::testing {
namespace {

using Lines = std::vector<std::string>;

const char* const kRecord = "C:\\Talvo\\TalvoInstall.log";

TEST(CopyTemporaryName, EveryNameTheCopyMakesIsKnownAgain)
{
    // The name keeps just the low 16 bits, as four hex digits. With 0x12345 a fifth digit would
    // break the length of 12 (4 + 4 + 4).
    for (std::uint32_t number : {0x0u, 0x3A7u, 0xFFFFu, 0x12345u}) {
        const std::string name = CopyTemporaryName(number);
        EXPECT_EQ(name.size(), 12u) << name;
        EXPECT_TRUE(IsCopyTemporaryName(name)) << name;
    }
    EXPECT_EQ(CopyTemporaryName(0x1234ABCDu), "~tlvABCD.tmp");
}

bool Contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class CopyLeftovers : public ::testing::Test {
protected:
    CopyLeftovers()
    {
        os.addFile("C:\\Talvo\\talvo.exe");
        os.addFile("D:\\CD\\neu\\a.str", "neu", true);
        // A file missing on the CD: the box asks the player before anything changes.
        os.addFile("D:\\CD\\data.txt", "[Updates]\r\nneu\\a.str\r\nfehlt.str\r\n[Add-Ons]\r\n", true);
    }

    // The record names a copy's temporary file as begun.
    static std::string Begun(const std::string& path) { return "Kopie begonnen: " + path + "\r\n"; }

    Lines runAnswering(BoxAnswer answer)
    {
        window.onCancelTryContinueBox = [&, answer](const std::string&) {
            leftAtTheBox = os.filesExcept(kRecord);
            return answer;
        };
        RunInstallation(os, window, "C:\\Talvo");
        return window.log;
    }

    Trace trace;
    FakeOsServices os{trace};
    FakeWindow window{trace};
    std::map<std::string, std::string> leftAtTheBox;
};

// Only the copy's own names that the record names go, in any letter case, read-only ones too; a
// player's file of the same pattern that no record names stays, as does what the record names
// outside the installation folder, a folder, and a file another program holds.
TEST_F(CopyLeftovers, OnlyWhatTheRecordNamesGoesOnceThePlayerGoesOn)
{
    std::string record = "\xEF\xBB\xBF";
    for (const LeftoverCase& leftover : CopyLeftoverCases()) {
        os.addFile("C:\\Talvo\\neu\\" + leftover.name, "teil", leftover.readOnly);
        record += Begun("C:\\Talvo\\neu\\" + leftover.name);
    }
    const Lines stay = {"C:\\Talvo\\neu\\~tlv2024.tmp", "C:\\Andere\\~tlv0004.tmp", "C:\\Talvo\\held\\~tlv0005.tmp"};
    for (const std::string& path : stay) {
        os.addFile(path, "Notizen des Spielers");
    }
    os.holdFile("C:\\Talvo\\held\\~tlv0005.tmp");
    os.addDirectory("C:\\Talvo\\neu\\~tlv0006.tmp");
    record += Begun("C:\\Andere\\~tlv0004.tmp") + Begun("C:\\Talvo\\..\\Andere\\~tlv0004.tmp") +
              Begun("C:\\Talvo\\held\\~tlv0005.tmp") + Begun("C:\\Talvo\\neu\\~tlv0006.tmp");
    os.addFile(kRecord, record);
    // The older record's names count as well.
    os.addFile("C:\\Talvo\\alt\\~tlv0007.tmp", "teil");
    os.addFile("C:\\Talvo\\TalvoInstall.alt.log", Begun("C:\\Talvo\\alt\\~tlv0007.tmp"));
    const auto before = os.filesExcept(kRecord);

    runAnswering(BoxAnswer::Cancel);
    EXPECT_EQ(leftAtTheBox, before) << "nothing goes while the player may still end the run";
    EXPECT_EQ(os.filesExcept(kRecord), before);

    runAnswering(BoxAnswer::Continue);
    EXPECT_EQ(leftAtTheBox, before);
    const std::string written = os.contentOf(kRecord);
    for (const LeftoverCase& leftover : CopyLeftoverCases()) {
        const std::string path = "C:\\Talvo\\neu\\" + leftover.name;
        EXPECT_EQ(os.hasFile(path), !leftover.removed) << path;
        EXPECT_EQ(written.find("Rest einer abgebrochenen Kopie entfernt: " + path + "\r\n") != std::string::npos,
                  leftover.removed)
            << path;
    }
    for (const std::string& path : stay) {
        EXPECT_EQ(os.contentOf(path), "Notizen des Spielers") << path;
    }
    EXPECT_TRUE(os.hasDirectory("C:\\Talvo\\neu\\~tlv0006.tmp"));
    EXPECT_FALSE(os.hasFile("C:\\Talvo\\alt\\~tlv0007.tmp"));
}

// Without a record nothing of the pattern is this program's, and nothing goes.
TEST_F(CopyLeftovers, WithoutARecordNothingGoes)
{
    os.addFile("C:\\Talvo\\neu\\~tlv2024.tmp", "Notizen des Spielers");
    runAnswering(BoxAnswer::Continue);
    EXPECT_EQ(os.contentOf("C:\\Talvo\\neu\\~tlv2024.tmp"), "Notizen des Spielers");
}

// The record names the temporary file before the copy makes it; a copy killed halfway leaves that
// file, which the next run removes before its first copy, its room counted as free.
TEST_F(CopyLeftovers, AKilledCopysFileIsNamedBeforeItIsMadeAndGoesNextTime)
{
    runAnswering(BoxAnswer::Continue);
    const std::string first = os.contentOf(kRecord);
    const std::size_t begun = first.find("Kopie begonnen: C:\\Talvo\\neu\\~tlv");
    ASSERT_NE(begun, std::string::npos) << first;
    EXPECT_LT(begun, first.find("Kopiert: D:\\CD\\neu\\a.str"));

    // The next CD's copy is killed: its temporary file stays, named in the record.
    os.addFile("D:\\CD\\neu\\b.str", std::string(8192, 'b'), true);
    const std::string leftover = os.leaveInterruptedCopy("D:\\CD\\neu\\b.str", "C:\\Talvo\\neu\\b.str");
    os.appendToFile(kRecord, "", Begun(leftover));
    os.setFileSize(leftover, 3 << 20);
    // Without the leftover's room the copy would not fit.
    os.addVolume("C:\\Talvo\\neu", (3 << 20) - 4096);
    os.addFile("D:\\CD\\data.txt", "[Updates]\r\nneu\\b.str\r\n[Add-Ons]\r\n", true);
    leftAtTheBox.clear();
    const Lines log = runAnswering(BoxAnswer::Cancel);
    EXPECT_TRUE(leftAtTheBox.empty()) << "no box";
    EXPECT_FALSE(os.hasFile(leftover));
    EXPECT_EQ(os.contentOf("C:\\Talvo\\neu\\b.str"), std::string(8192, 'b'));
    EXPECT_TRUE(Contains(log, "Installation abgeschlossen"));
}

}  // namespace
}  // namespace talvo::testing
