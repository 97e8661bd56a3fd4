/*
 * Runs the naming and the removal of half-made copies against the fake file system. A number
 * becomes a temporary name, and that name must be recognised again later. The removal test takes
 * names and expected results from a shared case list and adds cases that a name alone cannot
 * decide.
 */
#include <gtest/gtest.h>

#include "platform/CopyTemporaryName.h"
#include "tests/fake/FakeOsServices.h"
#include "tests/names/CopyLeftoverCases.h"

namespace talvo::testing {
namespace {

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

class FakeCopyLeftovers : public ::testing::Test {
protected:
    Trace trace;
    FakeOsServices os{trace};
};

TEST_F(FakeCopyLeftovers, OnlyTheCopysOwnTemporaryFilesGo)
{
    for (const LeftoverCase& leftover : CopyLeftoverCases()) {
        os.addFile("C:\\Talvo\\neu\\" + leftover.name, "teil", leftover.readOnly);
    }
    // These three have names of the right form and must stay all the same: a folder, a file one
    // level deeper and a file in use.
    os.addDirectory("C:\\Talvo\\neu\\~tlv0001.tmp");
    os.addFile("C:\\Talvo\\neu\\tief\\~tlv0002.tmp", "teil");
    os.addFile("C:\\Talvo\\neu\\~tlv0003.tmp", "teil");
    os.holdFile("C:\\Talvo\\neu\\~tlv0003.tmp");

    os.removeCopyLeftovers("C:\\Talvo\\neu");

    for (const LeftoverCase& leftover : CopyLeftoverCases()) {
        EXPECT_EQ(os.hasFile("C:\\Talvo\\neu\\" + leftover.name), !leftover.removed) << leftover.name;
    }
    EXPECT_TRUE(os.hasDirectory("C:\\Talvo\\neu\\~tlv0001.tmp")) << "a folder is no leftover";
    EXPECT_TRUE(os.hasFile("C:\\Talvo\\neu\\tief\\~tlv0002.tmp")) << "only the folder named";
    EXPECT_TRUE(os.hasFile("C:\\Talvo\\neu\\~tlv0003.tmp")) << "what cannot be removed stays";
}

// A copy from the CD killed halfway leaves part of the file, read-only as the CD's, and the old
// target whole; the next removal takes the part and leaves the target.
TEST_F(FakeCopyLeftovers, AnInterruptedCopyLeavesWhatTheRemovalTakes)
{
    os.addFile("D:\\CD\\gross.dat", "neuneuneu", true);
    os.addFile("C:\\Talvo\\gross.dat", "alt");
    const std::string leftover = os.leaveInterruptedCopy("D:\\CD\\gross.dat", "C:\\Talvo\\gross.dat");

    EXPECT_EQ(leftover.substr(0, 10), "C:\\Talvo\\~");
    EXPECT_TRUE(os.hasFile(leftover));
    EXPECT_TRUE(os.isReadOnly(leftover));
    EXPECT_EQ(os.contentOf("C:\\Talvo\\gross.dat"), "alt");

    os.removeCopyLeftovers("C:\\Talvo\\");
    EXPECT_FALSE(os.hasFile(leftover));
    // The CD's source and the old target are what remains.
    EXPECT_EQ(os.files().size(), 2u);
}

}  // namespace
}  // namespace talvo::testing
