#include <windows.h>

#include <restartmanager.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ProtectionLifted.h"
#include "platform/ScopeExit.h"
#include "platform/win32/Win32FilePath.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32OsServices.h"

namespace talvo {

namespace {

using UniqueLibrary = UniqueHandle<HMODULE, FreeLibrary>;

template <typename Function>
Function Entry(HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The Restart Manager came with Windows Vista, so it is loaded only when asked for, and from the
// system folder by its full path: a DLL of that name on the CD is never loaded.
UniqueLibrary LoadRestartManager()
{
    const wchar_t name[] = L"\\rstrtmgr.dll";
    wchar_t path[MAX_PATH + std::size(name)] = {};
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return UniqueLibrary();
    }
    std::copy(std::begin(name), std::end(name), path + length);
    return UniqueLibrary(LoadLibraryW(path));
}

}  // namespace

// Write and delete access are what replacing and deleting the file need; with full sharing only a
// program that shares less refuses them, as a running program does with its own files. Nothing is
// written, so the file keeps its contents and its times. Returns the system's number, 0 when opened.
DWORD Win32OsServices::openForChange(const WideString& path)
{
    const HANDLE file =
        files_.createFile(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    const UniqueKernelHandle opened(file);
    return ERROR_SUCCESS;
}

bool Win32OsServices::fileInUse(const std::string& name)
{
    const FilePath path(name);
    if (path.refusal() != 0) {
        return false;
    }
    DWORD error = openForChange(path.wide());
    // Windows refuses to open a read-only file for writing, whoever holds it: that answer says
    // nothing of other programs. The attribute is lifted for the moment of a second try, as the
    // change that the answer is for will lift it.
    if (error == ERROR_ACCESS_DENIED && protectionOf(name).value_or(FileProtection{}).readOnly) {
        const ProtectionLifted protection(*this, name);
        error = openForChange(path.wide());
    }
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

std::vector<std::string> Win32OsServices::programsUsing(const std::vector<std::string>& paths)
{
    const UniqueLibrary library = LoadRestartManager();
    if (!library || paths.empty()) {
        return {};
    }
    const auto startSession = Entry<decltype(&RmStartSession)>(library.get(), "RmStartSession");
    const auto endSession = Entry<decltype(&RmEndSession)>(library.get(), "RmEndSession");
    const auto registerResources = Entry<decltype(&RmRegisterResources)>(library.get(), "RmRegisterResources");
    const auto getList = Entry<decltype(&RmGetList)>(library.get(), "RmGetList");
    if (startSession == nullptr || endSession == nullptr || registerResources == nullptr || getList == nullptr) {
        return {};
    }
    DWORD session = 0;
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    if (startSession(&session, 0, key) != ERROR_SUCCESS) {
        return {};
    }
    const ScopeExit end([&] { endSession(session); });

    // One file at a time: a session takes as many registrations as it is given.
    for (const std::string& path : paths) {
        const WideString name = WideName(path);
        LPCWSTR file = name.c_str();
        if (registerResources(session, 1, &file, 0, nullptr, 0, nullptr) != ERROR_SUCCESS) {
            return {};
        }
    }

    // A program that starts between the two calls makes the list longer than asked for.
    std::vector<RM_PROCESS_INFO> holders;
    UINT needed = 0;
    UINT count = 0;
    DWORD reasons = 0;
    DWORD result = getList(session, &needed, &count, nullptr, &reasons);
    for (int attempt = 0; result == ERROR_MORE_DATA && attempt < 5; ++attempt) {
        holders = std::vector<RM_PROCESS_INFO>(needed);
        count = needed;
        result = getList(session, &needed, &count, holders.data(), &reasons);
    }
    if (result != ERROR_SUCCESS) {
        return {};
    }
    holders.resize(std::min<std::size_t>(count, holders.size()));

    std::vector<std::string> programs;
    for (const RM_PROCESS_INFO& holder : holders) {
        std::string name = Utf8FromWide(holder.strAppName);
        if (!name.empty() && std::find(programs.begin(), programs.end(), name) == programs.end()) {
            programs.push_back(std::move(name));
        }
    }
    return programs;
}

}  // namespace talvo
