#pragma once

#include <string>

namespace talvo::check {

// A script line's text as a report shows it, in quotes: line ends, tabs and other control
// characters made visible, and a long text cut (an LF-only file is one huge line), its length
// given after it.
void AppendShown(std::string& out, const std::string& text);
std::string Shown(const std::string& text);

}  // namespace talvo::check
