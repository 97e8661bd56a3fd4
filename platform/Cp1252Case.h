#pragma once

#include <string>

namespace talvo {

// Letter case in Windows-1252, the way Windows compares file names, window titles and registry
// keys: ASCII, the accented letters and the four that the code page keeps outside that block
// (Š, Œ, Ž, Ÿ). ß and µ have no partner inside the code page and stay.
char UpperCp1252(char c);
char LowerCp1252(char c);
// Upper-cases every letter: two names that Windows takes for the same have equal folds.
std::string FoldCp1252(std::string text);

// ASCII letters only, for the places that look at nothing else: the installer's entry kinds
// ("EXE", "UPD") are told apart by a test that leaves every byte above 0x7F as it is.
char UpperAscii(char c);

}  // namespace talvo
