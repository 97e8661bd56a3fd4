// The stand-in for Talvo's setup: lays out an installation folder with the stand-in programs
// beside this one and a few product files, and leaves the uninstall entry through which the
// installer finds that folder. Usage: TalvoSetup.exe FOLDER
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "StartRecord.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"

namespace {

using talvo::UniqueKernelHandle;
using talvo::UniqueKey;
using talvo::Utf8FromWide;
using talvo::WideName;
using talvo::WideString;

// Inno Setup names the entry after the application id with "_is1" appended. A 32-bit program
// lands in the 32-bit registry view, where the installer, also 32-bit, looks.
constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Talvo - Der Zugsimulator_is1";
constexpr const char* kAppPathValue = "Inno Setup: App Path";

// Each must lie beside this program under the same name; the first that cannot be copied stops the
// installation.
constexpr const char* kPrograms[] = {
    "talvo.exe",
    "TalvoUpdate.exe",
    "TalvoVerwaltung.exe",
    "TalvoFuehrerstandEditor.exe",
    "TalvoFahrzeugEditor.exe",
    "TalvoGebaeudeEditor.exe",
    "TalvoStreckenEditor.exe",
};

// The path is relative to the installation folder and may lead through subfolders. The text is
// written byte for byte, so it brings its own CR LF.
struct ProductFile {
    const char* path;
    const char* text;
};

// The demo CD deletes the files marked "alt" and leaves the others.
constexpr ProductFile kProductFiles[] = {
    {"liesmich_alt.txt", "Talvo - Der Zugsimulator\r\nHinweise zur alten Version.\r\n"},
    {"Strecken\\Sued\\sued.str", "Strecke Sued\r\n"},
    {"Strecken\\Sued\\sued_alt.str", "Strecke Sued, alte Fassung\r\n"},
};

// Ends the installation: the helpers let it pass up to main, which prints the message and returns
// 1.
class SetupError : public std::runtime_error {
public:
    // The code is passed in because it comes from two places: file calls leave it in GetLastError,
    // registry calls return it.
    SetupError(const std::string& what, DWORD code) : std::runtime_error(what + " (error " + std::to_string(code) + ")")
    {}
};

std::string fullPath(const std::string& path)
{
    const WideString wide = WideName(path);
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        throw SetupError("invalid folder name: " + path, GetLastError());
    }
    // The size asked for without a buffer includes the terminating NUL; the length from the second
    // call does not, so the resize cuts the NUL off.
    WideString full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    full.resize(length);
    // Three characters are a drive's root such as C:\, which must keep its backslash: C: alone
    // means the current folder on that drive.
    while (full.size() > 3 && full.back() == L'\\') {
        full.pop_back();
    }
    return Utf8FromWide(full);
}

bool isDirectory(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(WideName(path).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates path and every missing folder above it.
void createFolders(const std::string& path)
{
    // In C:\Spiele\Talvo the backslashes at 2 and 9 give C:, skipped as a drive, and C:\Spiele.
    // The full path itself is left to the step after the loop.
    for (std::size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && prefix.back() != ':' && !isDirectory(prefix)) {
            // A failure is passed over here, since a parent that is still missing makes the last
            // step fail and report it.
            CreateDirectoryW(WideName(prefix).c_str(), nullptr);
        }
    }
    if (!isDirectory(path) && !CreateDirectoryW(WideName(path).c_str(), nullptr)) {
        throw SetupError("cannot create the folder " + path, GetLastError());
    }
}

void copyProgram(const std::string& sourceFolder, const std::string& folder, const char* name)
{
    const std::string source = sourceFolder + "\\" + name;
    // FALSE lets the copy replace a program left by an earlier run.
    if (!CopyFileW(WideName(source).c_str(), WideName(folder + "\\" + name).c_str(), FALSE)) {
        throw SetupError("cannot copy " + source, GetLastError());
    }
}

void writeProductFile(const std::string& folder, const ProductFile& product)
{
    const std::string path = folder + "\\" + product.path;
    // CREATE_ALWAYS makes a missing file but no missing folder, so Strecken\Sued has to exist
    // before its files.
    createFolders(path.substr(0, path.find_last_of('\\')));
    const HANDLE created =
        CreateFileW(WideName(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        throw SetupError("cannot create " + path, GetLastError());
    }
    const UniqueKernelHandle file(created);
    const std::string text = product.text;
    DWORD written = 0;
    if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size()) {
        throw SetupError("cannot write " + path, GetLastError());
    }
}

void writeUninstallEntry(const std::string& folder)
{
    HKEY created = nullptr;
    // Writing below HKEY_LOCAL_MACHINE normally takes administrator rights; without them this call
    // returns an error and no entry is made.
    const LONG opened = RegCreateKeyExW(HKEY_LOCAL_MACHINE, WideName(kUninstallKey).c_str(), 0, nullptr,
                                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &created, nullptr);
    if (opened != ERROR_SUCCESS) {
        throw SetupError(std::string("cannot create HKEY_LOCAL_MACHINE\\") + kUninstallKey, static_cast<DWORD>(opened));
    }
    const UniqueKey key(created);
    const WideString value = WideName(folder);
    // The size is in bytes and includes the NUL: C:\Talvo has 8 characters and is stored as 18
    // bytes.
    const LONG set = RegSetValueExW(key.get(), WideName(kAppPathValue).c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    if (set != ERROR_SUCCESS) {
        throw SetupError(std::string("cannot write the value ") + kAppPathValue, static_cast<DWORD>(set));
    }
}

void install(const std::string& folder)
{
    createFolders(folder);
    const std::string ownFolder = talvo::standins::programFolder();
    for (const char* program : kPrograms) {
        copyProgram(ownFolder, folder, program);
    }
    for (const ProductFile& product : kProductFiles) {
        writeProductFile(folder, product);
    }
    // Comes last, so a run that fails earlier writes no entry for an incomplete folder. What it
    // has already copied stays there.
    writeUninstallEntry(folder);
}

}  // namespace

int main()
{
    // The folder as typed, in UTF-16: the C runtime's arguments went through the ANSI code page.
    int count = 0;
    const talvo::UniqueArguments arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    // The program name is the first argument, so exactly one more is accepted. A folder with
    // blanks must be quoted, or it splits into several arguments and ends here with exit code 2.
    if (!arguments || count != 2) {
        std::fprintf(stderr, "Usage: TalvoSetup.exe FOLDER\n");
        return 2;
    }
    try {
        const std::string folder = fullPath(Utf8FromWide(arguments.get()[1]));
        install(folder);
        std::printf("Talvo stand-in installed in %s\n", folder.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "TalvoSetup: %s\n", error.what());
        return 1;
    }
}
