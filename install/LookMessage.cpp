#include "install/LookMessage.h"

#include "platform/LogText.h"
#include "platform/Utf8.h"

namespace talvo {

namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

std::string PathLines(const std::vector<std::string>& paths)
{
    std::string lines;
    for (std::size_t i = 0; i < paths.size() && i < kListedPaths; ++i) {
        lines += ShortenedPath(paths[i], kBoxLineWidth) + "\n";
    }
    if (paths.size() > kListedPaths) {
        lines += "… und " + std::to_string(paths.size() - kListedPaths) + " weitere\n";
    }
    return lines;
}

std::string MissingParagraph(const std::vector<std::string>& missing)
{
    const char* heading = missing.size() == 1 ? "Diese Datei fehlt auf der CD:" : "Diese Dateien fehlen auf der CD:";
    return std::string(heading) + "\n\n" + PathLines(missing) + "Die CD ist beschädigt oder unvollständig.\n";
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
    return before + ShortenedPath(shortage.volume, room) + after + "\n";
}

std::string SpaceParagraph(const std::vector<VolumeShortage>& shortages)
{
    std::string paragraph;
    for (const VolumeShortage& shortage : shortages) {
        paragraph += SpaceLine(shortage);
    }
    return paragraph + "Schaffen Sie Platz auf dem Laufwerk.\n";
}

// The programs' names, as many to a line as fit.
std::string HolderLines(const std::vector<std::string>& programs)
{
    std::string lines;
    std::string line = "Verwendet von: ";
    bool first = true;
    for (const std::string& program : programs) {
        const std::string name = ShortenedPath(program, kBoxLineWidth - 2);
        if (!first && CharacterCount(line) + 2 + CharacterCount(name) > kBoxLineWidth) {
            lines += line + ",\n";
            line.clear();
            first = true;
        }
        line += (first ? "" : ", ") + name;
        first = false;
    }
    return lines + line + "\n";
}

std::string InUseParagraph(const std::vector<std::string>& files, const std::vector<std::string>& programs)
{
    const char* heading = files.size() == 1 ? "Diese Datei wird gerade von einem anderen Programm verwendet:"
                                            : "Diese Dateien werden gerade von einem anderen Programm verwendet:";
    return std::string(heading) + "\n\n" + PathLines(files) + (programs.empty() ? "" : HolderLines(programs));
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
    const bool onlyInUse = findings.missingOnCd.empty() && findings.unreadable.empty() && findings.shortages.empty();
    return text + "\n" +
           (onlyInUse ? "Beenden Sie diese Programme (zum Beispiel Talvo) und klicken Sie auf „Wiederholen“."
                      : "Klicken Sie danach auf „Wiederholen“.");
}

}  // namespace talvo
