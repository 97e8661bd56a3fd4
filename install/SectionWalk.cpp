/*
 * Drives a SectionWalker through the script: a line is read, reported through lineRead, and then
 * taken as a marker or classified and handed over as an entry. ReadHeader has to run first,
 * because WalkSections takes the next line as the first of the update section. A false from entry
 * or updatesEnded stops the walk at once, leaving the rest of the script unread.
 */
#include "install/SectionWalk.h"

#include <string>

namespace talvo {

namespace {

std::string ReadFor(ScriptSection section, ScriptReader& script, SectionWalker& walker)
{
    std::string line = script.readLine();
    walker.lineRead(section);
    return line;
}

bool HandOver(ScriptSection section, const std::string& line, SectionWalker& walker)
{
    const ScriptEntry entry = ClassifyEntry(section, line);
    return entry.step == EntryStep::None || walker.entry(entry);
}

}  // namespace

bool ReadHeader(ScriptReader& script, SectionWalker& walker)
{
    if (ReadFor(ScriptSection::Header, script, walker) != kUpdatesMarker) {
        return false;
    }
    walker.sectionBegins(ScriptSection::Updates);
    return true;
}

bool WalkSections(ScriptReader& script, SectionWalker& walker)
{
    std::string line = ReadFor(ScriptSection::Updates, script, walker);
    walker.updatesBegin();
    while (line != kAddOnsMarker) {
        if (!HandOver(ScriptSection::Updates, line, walker)) {
            return false;
        }
        // Tested after the hand-over, so an entry on the script's last line still reaches the
        // walker.
        if (script.atEnd()) {
            break;
        }
        line = ReadFor(ScriptSection::Updates, script, walker);
        walker.betweenLines(ScriptSection::Updates);
    }
    const bool addOnsFollow = line == kAddOnsMarker;
    if (addOnsFollow) {
        walker.sectionBegins(ScriptSection::AddOns);
    }
    if (!walker.updatesEnded()) {
        return false;
    }
    // A script that ends in its update section has empty add-on and delete sections.
    if (!addOnsFollow) {
        return true;
    }

    while (!script.atEnd()) {
        walker.betweenLines(ScriptSection::AddOns);
        line = ReadFor(ScriptSection::AddOns, script, walker);
        if (line == kDeleteMarker) {
            walker.sectionBegins(ScriptSection::Delete);
            break;
        }
        if (!HandOver(ScriptSection::AddOns, line, walker)) {
            return false;
        }
    }
    // Here line is "[Delete]" after the break, otherwise the last add-on line, or still
    // "[Add-Ons]" when nothing followed that marker.
    if (line != kDeleteMarker) {
        return true;
    }

    while (!script.atEnd()) {
        walker.betweenLines(ScriptSection::Delete);
        if (!HandOver(ScriptSection::Delete, ReadFor(ScriptSection::Delete, script, walker), walker)) {
            return false;
        }
    }
    return true;
}

}  // namespace talvo
