#pragma once

#include <string>
#include <vector>

namespace talvo::testing {

// Files beside an installation's files after an interrupted run, and whether the removal of copy
// leftovers takes them: only the copy's own names, in any letter case, read-only and hidden ones
// too; names that only look alike stay.
struct LeftoverCase {
    std::string name;
    bool readOnly = false;
    bool removed = false;
};

inline const std::vector<LeftoverCase>& CopyLeftoverCases()
{
    static const std::vector<LeftoverCase> cases = {
        {"~tlv03A7.tmp", true, true},   {"~TLV00ab.TMP", false, true},      {"~tlvFFFF.tmp", false, true},
        {"~tlv12.tmp", false, false},   {"~tlv123.tmp", false, false},      {"~tlv12345.tmp", false, false},
        {"~tlvGHIJ.tmp", false, false}, {"~tlv1234.tmp.bak", false, false}, {"x~tlv1234.tmp", false, false},
        {"~tmp1234.tmp", false, false}, {"strecke.str", false, false},
    };
    return cases;
}

}  // namespace talvo::testing
