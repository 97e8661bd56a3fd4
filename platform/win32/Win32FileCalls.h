#pragma once

#include <windows.h>

namespace talvo {

// The system's calls through which the services look at and change files. Wine running as root
// replaces, renames onto and opens for writing read-only and hidden files, and takes paths longer
// than MAX_PATH, where Windows refuses them; a test hands the services calls that refuse as Windows
// does, to see what the services do there. Wine reports no Unix link as a reparse point: a test
// hands the services a file information call that does, as Windows does for its links.
struct Win32FileCalls {
    decltype(&GetFileAttributesW) getAttributes = GetFileAttributesW;
    decltype(&SetFileAttributesW) setAttributes = SetFileAttributesW;
    decltype(&CopyFileW) copyFile = CopyFileW;
    decltype(&MoveFileExW) moveFile = MoveFileExW;
    decltype(&DeleteFileW) deleteFile = DeleteFileW;
    decltype(&CreateFileW) createFile = CreateFileW;
    decltype(&FindFirstFileW) findFirstFile = FindFirstFileW;
    decltype(&GetFileInformationByHandle) fileInformation = GetFileInformationByHandle;
};

}  // namespace talvo
