#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/OsServices.h"

namespace talvo {

// The files of the installation folder that the script would replace or delete and that another
// program holds now: the main executable first, then the targets of file entries and update
// packages and the files of the delete section, in the script's order, each once. Entries that
// the path rules refuse are left out. `betweenEntries` is called before each line, so that a long
// script lets the window answer. Failures to open or read the script raise InOutError.
std::vector<std::string> FindFilesInUse(OsServices& os, const std::string& scriptPath, const std::string& installPath,
                                        const std::function<void()>& betweenEntries);

// The text of the box that names the files in use (at most kListedFilesInUse of them) and the
// programs that hold them, and asks the user to close those programs.
std::string FilesInUseMessage(const std::vector<std::string>& files, const std::vector<std::string>& programs);
constexpr std::size_t kListedFilesInUse = 10;

}  // namespace talvo
