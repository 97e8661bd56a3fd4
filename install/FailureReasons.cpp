#include "install/FailureReasons.h"

#include <algorithm>
#include <iterator>

namespace talvo {

namespace {

struct Reason {
    int code;
    const char* text;
    // The shell's own numbers; the same numbers from a file operation mean something else (31 is
    // a device that does not work, 8 and 11 come from a program's loading).
    bool launchOnly;
};

// The script's error texts ("Ungültiger Dateiname" for a missing folder) are the platform's for its
// error box; a failure line says what the player can do something about.
const Reason kReasons[] = {
    {0, "Zu wenig Arbeitsspeicher", true},
    {2, "Datei nicht gefunden", false},
    {3, "Ordner nicht gefunden", false},
    {5, "Zugriff verweigert", false},
    {8, "Zu wenig Arbeitsspeicher", true},
    {11, "Kein gültiges Programm", true},
    {21, "Laufwerk nicht bereit", false},
    {23, "CD nicht lesbar", false},
    {31, "Kein Programm für diesen Dateityp", true},
    {32, "Datei wird von einem anderen Programm verwendet", false},
    {33, "Datei ist gesperrt", false},
    {39, "Datenträger voll", false},
    {112, "Datenträger voll", false},
    {123, "Ungültiger Name", false},
    {206, "Pfad zu lang", false},
    {1392, "Datei beschädigt", false},
    {4395, "Verknüpfung, wird nicht verändert", false},
};

std::string ReasonFor(std::int64_t code, bool launch)
{
    const auto found = std::find_if(std::begin(kReasons), std::end(kReasons), [&](const Reason& reason) {
        return reason.code == code && (launch || !reason.launchOnly);
    });
    return found != std::end(kReasons) ? found->text : "Fehler " + std::to_string(code);
}

}  // namespace

std::string FailureReason(int code)
{
    return ReasonFor(code, false);
}

std::string LaunchFailureReason(std::int32_t result)
{
    return ReasonFor(result, true);
}

}  // namespace talvo
