/*
 * Tests the paths of a file call first and hands on to the system what no test refuses. Where a
 * call faces both tests, length comes before attributes, so an overlong path fails with 206 even
 * if the file is protected too. A refusal sets the last error itself and skips the real call, so
 * the caller reads that code as if the system had set it.
 */
#include "tests/win32/support/WindowsRefusals.h"

#include <cwchar>

namespace talvo::testing {

namespace {

bool RefusedForLength(LPCWSTR path)
{
    // The limit counts the terminating null: 259 characters pass, 260 are refused.
    if (std::wcslen(path) < MAX_PATH || std::wcsncmp(path, L"\\\\?\\", 4) == 0) {
        return false;
    }
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return true;
}

bool Refused(LPCWSTR path, DWORD protectingAttributes)
{
    const DWORD attributes = GetFileAttributesW(path);
    // A path whose attributes cannot be read is not refused, so that the real call reports its own
    // error, such as a missing file.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & protectingAttributes) == 0) {
        return false;
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return true;
}

DWORD WINAPI GetAttributes(LPCWSTR path)
{
    return RefusedForLength(path) ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path);
}

BOOL WINAPI SetAttributes(LPCWSTR path, DWORD attributes)
{
    return !RefusedForLength(path) && SetFileAttributesW(path, attributes) != FALSE;
}

BOOL WINAPI Copy(LPCWSTR source, LPCWSTR target, BOOL failIfExists)
{
    if (RefusedForLength(source) || RefusedForLength(target) ||
        Refused(target, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) {
        return FALSE;
    }
    return CopyFileW(source, target, failIfExists);
}

BOOL WINAPI Move(LPCWSTR source, LPCWSTR target, DWORD flags)
{
    // Without the replace flag the target's attributes do not matter: the real call itself fails
    // on an existing target.
    if (RefusedForLength(source) || RefusedForLength(target) ||
        ((flags & MOVEFILE_REPLACE_EXISTING) != 0 && Refused(target, FILE_ATTRIBUTE_READONLY))) {
        return FALSE;
    }
    return MoveFileExW(source, target, flags);
}

BOOL WINAPI Delete(LPCWSTR path)
{
    if (RefusedForLength(path) || Refused(path, FILE_ATTRIBUTE_READONLY)) {
        return FALSE;
    }
    return DeleteFileW(path);
}

HANDLE WINAPI Create(LPCWSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                     DWORD flags, HANDLE templateFile)
{
    // Opening for reading or for attributes alone must still work on a read-only file.
    constexpr DWORD kWriting = GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA;
    if (RefusedForLength(path) || ((access & kWriting) != 0 && Refused(path, FILE_ATTRIBUTE_READONLY))) {
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(path, access, sharing, security, disposition, flags, templateFile);
}

HANDLE WINAPI FindFirst(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    return RefusedForLength(pattern) ? INVALID_HANDLE_VALUE : FindFirstFileW(pattern, data);
}

}  // namespace

Win32FileCalls WindowsRefusals()
{
    return {GetAttributes, SetAttributes, Copy, Move, Delete, Create, FindFirst};
}

}  // namespace talvo::testing
