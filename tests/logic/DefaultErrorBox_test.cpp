/*
 * Checks the texts of an error box as plain string functions, so no box has to open. One function
 * takes the message out of an exception, one completes its ending, and one makes a title from a
 * module path.
 */
#include "platform/DefaultErrorBox.h"

#include <gtest/gtest.h>

#include <string>

namespace talvo {
namespace {

struct TextCase {
    std::string message;
    std::string shown;
};

class DefaultErrorBoxTextTest : public ::testing::TestWithParam<TextCase> {};

// The last code decides: above 0x2E, the full stop itself, a full stop is appended, otherwise the
// text stays as it is. So "Komma," (0x2C) is unchanged while "Ende:" (0x3A) becomes "Ende:.", and
// an empty message stays empty.
TEST_P(DefaultErrorBoxTextTest, AppendsAFullStopAfterCodesAboveIt)
{
    EXPECT_EQ(DefaultErrorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, DefaultErrorBoxTextTest,
    ::testing::Values(
        TextCase{"Datei nicht gefunden", "Datei nicht gefunden."}, TextCase{"E/A-Fehler 21", "E/A-Fehler 21."},
        TextCase{"Ungültiger Datentyp für 'Inno Setup: App Path'", "Ungültiger Datentyp für 'Inno Setup: App Path'"},
        TextCase{"Konnte Daten für '' nicht setzen", "Konnte Daten für '' nicht setzen."},
        TextCase{"Fertig.", "Fertig."}, TextCase{"Abgebrochen!", "Abgebrochen!"}, TextCase{"blank ", "blank "},
        TextCase{"(Klammer)", "(Klammer)"}, TextCase{"Komma,", "Komma,"}, TextCase{"Strich-", "Strich-"},
        TextCase{"Zitat\"", "Zitat\""}, TextCase{"Pfad/", "Pfad/."},  // 0x2F, just above the full stop
        TextCase{"Ende:", "Ende:."}, TextCase{"Grüß", "Grüß."},       // a code above 0x7F counts as above
        TextCase{"", ""}));

struct TitleCase {
    std::string modulePath;
    std::string title;
};

class ApplicationTitleTest : public ::testing::TestWithParam<TitleCase> {};

// The folder has to go before the cut at the first dot, or the dot in "Talvo CD.11" would end the
// title early. The first letter keeps its case: "talvo" stays "talvo", while "TALVOINSTALL.EXE"
// gives "Talvoinstall".
TEST_P(ApplicationTitleTest, FileNameUpToTheFirstDotWithTheRestInLowerCase)
{
    EXPECT_EQ(ApplicationTitle(GetParam().modulePath), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ApplicationTitleTest,
    ::testing::Values(TitleCase{"D:\\TalvoInstall.exe", "Talvoinstall"},
                      TitleCase{"C:\\Talvo CD.11\\TALVOINSTALL.EXE", "Talvoinstall"},
                      TitleCase{"C:\\CD\\Talvo.Install.exe", "Talvo"}, TitleCase{"C:\\CD\\talvo", "talvo"},
                      TitleCase{"TalvoInstall.exe", "Talvoinstall"},
                      TitleCase{"C:\\CD\\ÜBERSETZUNG.EXE", "Übersetzung"},
                      // Accented capitals, Š, Œ, Ž and Ÿ among them; × and ß have no other case.
                      TitleCase{"C:\\CD\\ÖLÄNDERÜBERSICHT×ÀÞßŠŒŽŸ.EXE", "Öländerübersicht×àþßšœžÿ"}));

TEST(ErrorMessageOfTest, TakesTheMessageOfAStandardError)
{
    EXPECT_EQ(ErrorMessageOf(std::make_exception_ptr(std::runtime_error("Datei nicht gefunden"))),
              "Datei nicht gefunden");
    // A thrown int has no what() to read, so a fixed text takes its place.
    EXPECT_EQ(ErrorMessageOf(std::make_exception_ptr(42)), "Unbekannter Fehler");
}

}  // namespace
}  // namespace talvo
