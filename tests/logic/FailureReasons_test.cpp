#include "install/FailureReasons.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

struct ReasonRow {
    int code;
    const char* fileOperation;
    const char* launch;
};

// The failure lines' words, for a copy or a delete and for the shell's result of a start. The
// shell's own numbers mean something else from a file operation (31 is a device that fails).
TEST(FailureReasons, SayWhatWentWrong)
{
    const ReasonRow rows[] = {
        {0, "Fehler 0", "Zu wenig Arbeitsspeicher"},
        {2, "Datei nicht gefunden", "Datei nicht gefunden"},
        {3, "Ordner nicht gefunden", "Ordner nicht gefunden"},
        {5, "Zugriff verweigert", "Zugriff verweigert"},
        {8, "Fehler 8", "Zu wenig Arbeitsspeicher"},
        {11, "Fehler 11", "Kein gültiges Programm"},
        {21, "Laufwerk nicht bereit", "Laufwerk nicht bereit"},
        {23, "CD nicht lesbar", "CD nicht lesbar"},
        {31, "Fehler 31", "Kein Programm für diesen Dateityp"},
        {32, "Datei wird von einem anderen Programm verwendet", "Datei wird von einem anderen Programm verwendet"},
        {33, "Datei ist gesperrt", "Datei ist gesperrt"},
        {39, "Datenträger voll", "Datenträger voll"},
        {112, "Datenträger voll", "Datenträger voll"},
        {123, "Ungültiger Name", "Ungültiger Name"},
        {206, "Pfad zu lang", "Pfad zu lang"},
        {1392, "Datei beschädigt", "Datei beschädigt"},
        {4, "Fehler 4", "Fehler 4"},
        {-5, "Fehler -5", "Fehler -5"},
        {1450, "Fehler 1450", "Fehler 1450"},
    };
    for (const ReasonRow& row : rows) {
        EXPECT_EQ(FailureReason(row.code), row.fileOperation) << row.code;
        EXPECT_EQ(LaunchFailureReason(row.code), row.launch) << row.code;
    }
}

}  // namespace
}  // namespace talvo
