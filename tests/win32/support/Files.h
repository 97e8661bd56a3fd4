#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace talvo::testing {

// Small file helpers on the plain Win32 API, so that the code under test is never used to set up
// or check its own results. Paths are UTF-8, as in the program.
void WriteTextFile(const std::string& path, const std::string& content);
std::string ReadTextFile(const std::string& path);
void AddAttributes(const std::string& path, DWORD attributes);
DWORD AttributesOf(const std::string& path);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> FileNames(const std::string& folder);
// Sets the last-write time to noon of 1 June of `year`, in local time.
void SetLastWriteYear(const std::string& path, WORD year);

}  // namespace talvo::testing
