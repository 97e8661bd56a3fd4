/*
 * Checks how ScriptReader cuts a file's bytes into lines, turns them into UTF-8 and reports
 * failures, all against a fake file system. Each table row passes through ReadAll, which stores
 * the bytes as a file, reads until atEnd and then holds the number of lines against
 * CountScriptLines. The single tests cover what needs more setup: lines longer than one read, a
 * device error in mid-line and the release of the file handle. The last test fixes the texts that
 * InOutError gives for its codes.
 */
#include "install/ScriptReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformErrors.h"
#include "tests/fake/FakeOsServices.h"

namespace talvo {
namespace {

using testing::FakeOsServices;
using testing::Trace;

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The bytes are Windows-1252, the expected lines UTF-8.
struct ReaderCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

// Reads lines the way the run does: until the reader is at its end.
std::vector<std::string> ReadAll(const std::string& bytes)
{
    Trace trace;
    FakeOsServices os(trace);
    os.addFile("D:\\CD\\data.txt", bytes);
    ScriptReader reader(os.openTextFile("D:\\CD\\data.txt"));
    std::vector<std::string> lines;
    // The loop asks atEnd rather than looking for an empty text, because an empty line is a line
    // of its own: "a\r\rb" gives "a", "" and "b".
    while (!reader.atEnd()) {
        lines.push_back(reader.readLine());
    }
    EXPECT_EQ(reader.readLine(), "") << "reading past the end yields an empty text";
    EXPECT_EQ(CountScriptLines(os, "D:\\CD\\data.txt"), static_cast<std::int64_t>(lines.size()));
    return lines;
}

class ScriptReaderBytes : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ScriptReaderBytes, ReadsLinesByteExact)
{
    EXPECT_EQ(ReadAll(GetParam().bytes), GetParam().lines);
}

const std::string k300(300, 'x');

// A CR ends a line and takes an LF directly after it along; an LF elsewhere stays in the text, so
// "a\n\rb" gives "a\n" and "b". Byte 0x1A ends the file and adds no line when it stands at a
// line's start. Some literals are split after an escape because a following "b" or "e" would be
// read as another hex digit. The row with a NUL passes its length, as the text would otherwise end
// there.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ScriptReaderBytes,
    ::testing::Values(ReaderCase{"CrLf", "[Updates]\r\na.exe\r\n", {"[Updates]", "a.exe"}},
                      ReaderCase{"CrOnly", "[Updates]\ra.exe\r", {"[Updates]", "a.exe"}},
                      ReaderCase{"LfIsOrdinary", "[Updates]\na.exe\n", {"[Updates]\na.exe\n"}},
                      ReaderCase{"LfCrIsLfThenLineEnd", "a\n\rb", {"a\n", "b"}},
                      ReaderCase{"CrCrIsEmptyLine", "a\r\rb", {"a", "", "b"}},
                      ReaderCase{"CrLfLfKeepsSecondLf", "a\r\n\nb", {"a", "\nb"}},
                      ReaderCase{"EmptyLinesCount", "\r\n\r\n", {"", ""}},
                      ReaderCase{"CtrlZEndsTheFile",
                                 "[Updates]\r\na.exe\x1A"
                                 "b.exe\r\n",
                                 {"[Updates]", "a.exe"}},
                      ReaderCase{"CtrlZAtLineStart", "[Updates]\r\n\x1A\r\nb\r\n", {"[Updates]"}},
                      ReaderCase{"CtrlZAfterCr", "a\r\x1A\nb", {"a"}}, ReaderCase{"LongLine", k300 + "\r\n", {k300}},
                      ReaderCase{"EmptyFile", "", {}}, ReaderCase{"OnlyCtrlZ", "\x1A", {}},
                      ReaderCase{"LastLineWithoutTerminator", "[Updates]\r\nlast", {"[Updates]", "last"}},
                      // Windows-1252 bytes, each decoded once into UTF-8 after the line ends are found.
                      ReaderCase{"BomStaysInLineAsThreeCharacters", "\xEF\xBB\xBF[Updates]\r\n", {"ï»¿[Updates]"}},
                      ReaderCase{"AccentedBytes",
                                 "Stra\xDF"
                                 "e\\\xFC"
                                 "bung.str\r\n\xC4\xD6\xDC\r",
                                 {"Straße\\übung.str", "ÄÖÜ"}},
                      ReaderCase{"BytesOfTheHighBlock", "\x80\x8A\x9F\x81\r\n", {"€ŠŸ\u0081"}},
                      ReaderCase{"LfAndCtrlZAroundAccents", "\xE4\n\xF6\r\n\xE9\x1A\xF6", {"ä\nö", "é"}},
                      ReaderCase{"NothingTrimmed", " \ta.exe \t\r\n", {" \ta.exe \t"}},
                      ReaderCase{"NulIsOrdinary", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}}),
    [](const ::testing::TestParamInfo<ReaderCase>& param) { return std::string(param.param.name); });

TEST(ScriptReader, HeaderLikeLinesAreReadAsTheyStand)
{
    for (const char* header : {"[updates]", "[Updates] ", " [Updates]"}) {
        const auto lines = ReadAll(std::string(header) + "\r\n[Add-Ons]\r\n");
        EXPECT_EQ(lines, (std::vector<std::string>{header, "[Add-Ons]"})) << "read as it stands";
    }
}

TEST(ScriptReader, LinesAcrossBufferBoundariesStayWhole)
{
    // Lines much longer than the reader's buffer, and a CR LF split across two reads.
    const std::string big(700 * 1024, 'a');
    std::string bytes = big + "\r\n" + big + "\r";
    // Leaves 262143 letters, so that the CR added next is the last byte of the first 256 KiB and
    // its LF the first byte after it.
    bytes.resize(256 * 1024 - 1);
    bytes += "\r\nb";
    const auto lines = ReadAll(bytes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(256 * 1024 - 1, 'a'));
    EXPECT_EQ(lines[1], "b");
}

TEST(ScriptReader, ReadFailureRaisesTheDeviceError)
{
    Trace trace;
    FakeOsServices os(trace);
    os.addFile("D:\\CD\\data.txt", "[Updates]\r\n" + std::string(400000, 'x'));
    // The header line takes 11 bytes, so byte 300000 lies inside the second line: the first line
    // must still arrive before the error does.
    os.failReadAfter("D:\\CD\\data.txt", 300000, 23);
    ScriptReader reader(os.openTextFile("D:\\CD\\data.txt"));
    EXPECT_EQ(reader.readLine(), "[Updates]");
    // Caught by hand because both the code and the text are checked; 23 has no text of its own and
    // gets the general one.
    try {
        reader.readLine();
        FAIL() << "no error raised";
    } catch (const InOutError& error) {
        EXPECT_EQ(error.code(), 23);
        EXPECT_STREQ(error.what(), "E/A-Fehler 23");
    }
}

TEST(ScriptReader, CloseReleasesTheFile)
{
    Trace trace;
    FakeOsServices os(trace);
    os.addFile("D:\\CD\\data.txt", "a\r\nb\r\n");
    ScriptReader reader(os.openTextFile("D:\\CD\\data.txt"));
    EXPECT_EQ(os.openScriptHandles(), 1);
    reader.close();
    EXPECT_EQ(os.openScriptHandles(), 0);
    // Both lines are still unread, yet a closed reader counts as being at its end, so a loop on
    // atEnd stops.
    EXPECT_TRUE(reader.atEnd());
    CountScriptLines(os, "D:\\CD\\data.txt");
    EXPECT_EQ(os.openScriptHandles(), 0);
}

TEST(InOutErrorText, GivesThePlatformsTexts)
{
    const std::vector<std::pair<int, std::string>> cases = {{2, "Datei nicht gefunden"},
                                                            {3, "Ungültiger Dateiname"},
                                                            {4, "Zu viele geöffnete Dateien"},
                                                            {5, "Dateizugriff verweigert"},
                                                            {100, "Versuch hinter dem Dateiende zu lesen"},
                                                            {101, "Zu wenig Speicherplatz"},
                                                            {106, "Ungültige numerische Eingabe"},
                                                            {32, "E/A-Fehler 32"},
                                                            {0, "E/A-Fehler 0"}};
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(InOutError(code).what(), text) << code;
    }
}

}  // namespace
}  // namespace talvo
