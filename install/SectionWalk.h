#pragma once

#include "install/ScriptEntries.h"
#include "install/ScriptReader.h"

namespace talvo {

// What a walk through the script hands to the one who walks it, in the order in which the run
// reads the script: the run carries out what it is handed, the look before the first change
// collects what the run would do.
class SectionWalker {
public:
    virtual ~SectionWalker() = default;
    // A line has been read for this section (a marker included).
    virtual void lineRead(ScriptSection section) = 0;
    // The line read last is the marker that begins this section.
    virtual void sectionBegins(ScriptSection section) = 0;
    // The first line after the header has been read; the update section begins with it.
    virtual void updatesBegin() = 0;
    // Where the run lets the window handle its messages between two lines of this section: in the
    // update section after a line has been read, in the other two before.
    virtual void betweenLines(ScriptSection section) = 0;
    // An entry of a section (lines that are no entry are left out); false ends the walk.
    virtual bool entry(const ScriptEntry& entry) = 0;
    // The update section has ended, at "[Add-Ons]" or at the script's end; false ends the walk.
    virtual bool updatesEnded() = 0;
};

// Reads line 1; true when it is the header "[Updates]", which begins the update section.
bool ReadHeader(ScriptReader& script, SectionWalker& walker);

// Reads the sections after the header. Each marker is recognised only where the run looks for
// it: "[Add-Ons]" only in the update section, which otherwise ends with the script, "[Delete]"
// only in the add-on section; the delete section goes to the end. Any other line is an entry of
// the section in which it stands. False when the walker ended the walk early. Failures to read
// raise InOutError.
bool WalkSections(ScriptReader& script, SectionWalker& walker);

}  // namespace talvo
