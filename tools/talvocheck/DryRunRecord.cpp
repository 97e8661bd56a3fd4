/*
 * Holds the record of one script line while the run adds to it, and passes it on when a line with
 * another number is read or the run finishes.
 */
#include "tools/talvocheck/DryRunRecord.h"

namespace talvo::check {

void DryRunRecord::lineRead(std::int64_t number, ScriptSection section)
{
    // The first line read hands nothing on, so actions added before it stay in its record.
    if (started_ && number != current_.number) {
        if (lineDone_) {
            lineDone_(std::move(current_));
        }
        current_ = LineRecord{number, std::nullopt, std::nullopt, {}};
    }
    started_ = true;
    ranSections = ranSections || section != ScriptSection::Header;
    current_.number = number;
    current_.section = section;
}

void DryRunRecord::finish()
{
    if (lineDone_) {
        lineDone_(std::move(current_));
    }
    // The old record may have been moved from, so a fresh one takes its place.
    current_ = LineRecord{current_.number + 1, std::nullopt, std::nullopt, {}};
}

}  // namespace talvo::check
