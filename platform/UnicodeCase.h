#pragma once

#include <string>
#include <string_view>

namespace talvo {

// Letter case as Windows compares file names, window titles and registry keys: the simple
// upper-case mapping of Unicode, one character for one, for the Basic Multilingual Plane (the
// table NTFS compares names by). ß has no single upper-case letter and stays; characters beyond
// the plane stay as they are.
//
// Upper-cases every letter of a UTF-8 text: two names that Windows takes for the same have equal
// folds. Bytes that are no UTF-8 stay as they are.
std::string FoldCase(std::string_view text);
// The same for a text that is made only to be folded: an ASCII one, as most paths are, changes
// where it stands.
void FoldCaseInPlace(std::string& text);
// Every letter after the first in lower case.
std::string LowerCaseAfterFirst(std::string_view text);

// ASCII letters only, for the places that look at nothing else: the installer's entry kinds
// ("EXE", "UPD") are told apart by a test that leaves every other character as it is.
inline char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace talvo
