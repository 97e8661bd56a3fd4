#include "tools/talvocheck/DryRunRecord.h"

namespace talvo::check {

LineRecord& DryRunRecord::line(std::int64_t number)
{
    if (lines.size() < static_cast<std::size_t>(number)) {
        lines.resize(static_cast<std::size_t>(number));
    }
    return lines[static_cast<std::size_t>(number - 1)];
}

}  // namespace talvo::check
