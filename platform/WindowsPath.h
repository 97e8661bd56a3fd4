#pragma once

#include <string>
#include <vector>

namespace talvo {

// A path's components as Windows resolves them: "\" and "/" both separate, empty and "."
// components drop out, and ".." removes the component before it but never the first one (the
// drive). Used wherever a path must be compared or looked up outside Windows.
std::vector<std::string> SplitWindowsPath(const std::string& path);

}  // namespace talvo
