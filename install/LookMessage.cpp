#include "install/LookMessage.h"

#include "platform/LogText.h"
#include "platform/Utf8.h"

namespace talvo {

namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

// At most kListedPaths lines of a paragraph's list, and then how many more there are: a box taller
// than the screen would hide its buttons.
std::string Listed(const std::vector<std::string>& lines)
{
    std::string listed;
    for (std::size_t i = 0; i < lines.size() && i < kListedPaths; ++i) {
        listed += lines[i] + "\n";
    }
    if (lines.size() > kListedPaths) {
        listed += "… und " + std::to_string(lines.size() - kListedPaths) + " weitere\n";
    }
    return listed;
}

std::string PathLines(const std::vector<std::string>& paths)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < paths.size() && i < kListedPaths; ++i) {
        lines.push_back(ShortenedPath(paths[i], kBoxLineWidth));
    }
    lines.resize(paths.size());
    return Listed(lines);
}

// Nothing on the player's side makes the CD whole, so Wiederholen alone would only show the box
// again: the paragraph says what can be done instead.
std::string MissingParagraph(const std::vector<std::string>& missing)
{
    const bool one = missing.size() == 1;
    return std::string(one ? "Diese Datei fehlt auf der CD:" : "Diese Dateien fehlen auf der CD:") + "\n\n" +
           PathLines(missing) + "Die CD ist beschädigt oder unvollständig.\n" +
           (one ? "Legen Sie eine unbeschädigte CD ein, oder kopieren Sie die fehlende Datei an ihren Ort.\n"
                : "Legen Sie eine unbeschädigte CD ein, oder kopieren Sie die fehlenden Dateien an ihren Ort.\n");
}

std::string UnreadableParagraph(const std::vector<std::string>& unreadable)
{
    const char* heading = unreadable.size() == 1 ? "Diese Datei lässt sich nicht vollständig von der CD lesen:"
                                                 : "Diese Dateien lassen sich nicht vollständig von der CD lesen:";
    return std::string(heading) + "\n\n" + PathLines(unreadable) +
           // Broken where a line would pass the box's width.
           "Die CD ist verkratzt oder verschmutzt. Reinigen Sie die CD, oder kopieren Sie sie auf die Festplatte\n"
           "und starten Sie TalvoInstall.exe von dort.\n";
}

std::string SpaceLine(const VolumeShortage& shortage)
{
    // What is needed is never shown as less than it is, what is free never as more.
    const std::string needed = std::to_string((shortage.neededBytes + kMegabyte - 1) / kMegabyte);
    const std::string free = std::to_string(shortage.freeBytes / kMegabyte);
    const std::string before = "Auf dem Laufwerk ";
    const std::string after =
        " ist nicht genug Platz frei: benötigt werden " + needed + " MB, frei sind " + free + " MB.";
    const std::size_t room = kBoxLineWidth - CharacterCount(before) - CharacterCount(after);
    return before + ShortenedPath(shortage.volume, room) + after;
}

std::string SpaceParagraph(const std::vector<VolumeShortage>& shortages)
{
    std::vector<std::string> lines;
    for (const VolumeShortage& shortage : shortages) {
        lines.push_back(lines.size() < kListedPaths ? SpaceLine(shortage) : std::string());
    }
    return Listed(lines) + (shortages.size() == 1
                                ? "Schaffen Sie Platz auf dem Laufwerk und klicken Sie danach auf „Wiederholen“.\n"
                                : "Schaffen Sie Platz auf den Laufwerken und klicken Sie danach auf „Wiederholen“.\n");
}

// The programs' names, as many to a line as fit, on at most kListedPaths lines.
std::string HolderLines(const std::vector<std::string>& programs)
{
    std::string lines;
    std::string line = "Verwendet von: ";
    std::size_t lineCount = 1;
    bool first = true;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const std::string name = ShortenedPath(programs[i], kBoxLineWidth - 2);
        if (!first && CharacterCount(line) + 2 + CharacterCount(name) > kBoxLineWidth) {
            if (lineCount == kListedPaths) {
                return lines + line + "\n… und " + std::to_string(programs.size() - i) + " weitere\n";
            }
            lines += line + ",\n";
            line.clear();
            ++lineCount;
            first = true;
        }
        line += (first ? "" : ", ") + name;
        first = false;
    }
    return lines + line + "\n";
}

// The sentence agrees in number with the files and with the programs that hold them; where the
// system cannot name those, Talvo itself is the one the player most likely left running.
std::string InUseParagraph(const std::vector<std::string>& files, const std::vector<std::string>& programs)
{
    const bool oneFile = files.size() == 1;
    const bool oneProgram = programs.size() <= 1;
    const std::string heading = std::string(oneFile ? "Diese Datei wird" : "Diese Dateien werden") + " gerade von " +
                                (oneProgram ? "einem anderen Programm" : "anderen Programmen") + " verwendet:";
    const std::string program =
        programs.empty()
            ? std::string("Beenden Sie das Programm (zum Beispiel Talvo)")
            : std::string(oneProgram ? "Beenden Sie das Programm, das" : "Beenden Sie die Programme, die") +
                  (oneFile ? " diese Datei " : " diese Dateien ") + (oneProgram ? "verwendet," : "verwenden,");
    return heading + "\n\n" + PathLines(files) + (programs.empty() ? "" : HolderLines(programs)) + program +
           " und klicken Sie danach auf „Wiederholen“.\n";
}

// One line to a button; a box that cannot go on past what it found has no "Weiter".
std::string ButtonsParagraph(bool mayGoOn)
{
    return std::string("„Wiederholen“ prüft noch einmal.\n") +
           (mayGoOn ? "„Weiter“ installiert trotzdem; die genannten Dateien bleiben dann unverändert.\n" : "") +
           "„Abbrechen“ beendet die Installation, ohne etwas zu ändern.";
}

std::string Counted(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string LookMessage(const LookFindings& findings, const std::vector<std::string>& programs)
{
    std::string text;
    const auto paragraph = [&](const std::string& next) { text += (text.empty() ? "" : "\n") + next; };
    if (!findings.missingOnCd.empty()) {
        paragraph(MissingParagraph(findings.missingOnCd));
    }
    if (!findings.unreadable.empty()) {
        paragraph(UnreadableParagraph(findings.unreadable));
    }
    if (!findings.shortages.empty()) {
        paragraph(SpaceParagraph(findings.shortages));
    }
    if (!findings.inUse.empty()) {
        paragraph(InUseParagraph(findings.inUse, programs));
    }
    return text + "\n" + ButtonsParagraph(findings.mayGoOn());
}

std::string LookCancelLine(const LookFindings& findings)
{
    std::string reasons;
    const auto reason = [&](const std::string& next) { reasons += (reasons.empty() ? "" : ", ") + next; };
    if (!findings.missingOnCd.empty()) {
        reason(Counted(findings.missingOnCd.size(), "Datei fehlt", "Dateien fehlen") + " auf der CD");
    }
    if (!findings.unreadable.empty()) {
        reason(Counted(findings.unreadable.size(), "Datei lässt", "Dateien lassen") +
               " sich nicht vollständig von der CD lesen");
    }
    if (!findings.shortages.empty()) {
        reason(Counted(findings.shortages.size(), "Laufwerk hat", "Laufwerke haben") + " zu wenig Platz");
    }
    if (!findings.inUse.empty()) {
        reason(Counted(findings.inUse.size(), "Datei wird", "Dateien werden") +
               " von einem anderen Programm verwendet");
    }
    return "Abgebrochen vor der ersten Änderung: " + reasons;
}

}  // namespace talvo
