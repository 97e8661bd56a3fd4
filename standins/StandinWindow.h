#pragma once

#include <string>

namespace talvo::standins {

// Shows a visible top-level window with exactly this title and a line of text for the given time
// (or until the user closes it), handling its messages meanwhile, then destroys it.
void showWindowFor(const char* title, const std::string& text, unsigned milliseconds);

}  // namespace talvo::standins
