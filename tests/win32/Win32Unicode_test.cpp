// Names beyond the code page reach the system as they are: the folders, registry values and window
// titles that players have ("Şahin", "Łódź", "Талво") are never replaced by a look-alike or "?".
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/PlatformErrors.h"
#include "platform/Registry.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/win32/support/Files.h"
#include "tests/win32/support/HelperProcess.h"
#include "tests/win32/support/TempFolder.h"

namespace talvo {
namespace {

using namespace std::string_literals;
using testing::FileNames;
using testing::HelperProcess;
using testing::HelperProgram;
using testing::ReadTextFile;
using testing::TempFolder;
using testing::WriteTextFile;

// Converting in both directions makes a loss on either side show, even where the other function
// would make up for it.
TEST(Utf16, TakesEveryTextOfTheSystemBackUnchanged)
{
    struct Row {
        const char* name;
        WideString wide;
        std::string utf8;
    };
    // D83D DE82 stands for 1F682 hex: 3D shifted left by ten bits, plus 282, plus 10000, which
    // UTF-8 writes as F0 9F 9A 82. A lone half such as D800 gets the plain three-byte pattern, ED
    // A0 80, although strict UTF-8 forbids it. The NUL row states its length of 3, since a bare
    // literal would end at the NUL.
    const Row rows[] = {
        {"letters beyond the code page", L"C:\\Spiele\\Łódź Şahin Талво", "C:\\Spiele\\Łódź Şahin Талво"},
        {"a pair of surrogates", L"\xD83D\xDE82", "\xF0\x9F\x9A\x82"},
        // Windows allows half of a pair alone in a name; it must come back as that name.
        {"a lone high half", L"a\xD800z", "a\xED\xA0\x80z"},
        {"a lone low half", L"\xDC00", "\xED\xB0\x80"},
        {"a NUL inside", WideString(L"a\0b", 3), "a\0b"s},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Utf8FromWide(row.wide), row.utf8) << row.name;
        EXPECT_TRUE(WideName(row.utf8) == row.wide) << row.name;
    }
}

TEST(Utf16, RefusesANameThatIsNoUtf8AndShowsTheTextAllTheSame)
{
    // FF never occurs in UTF-8, C3 lacks its second byte, C0 AF is an overlong slash, and F4 90 80
    // 80 would be 110000 hex, one past the last code point.
    for (const std::string& bytes : {"\xFF"s, "a\xC3"s, "\xC0\xAF"s, "\xF4\x90\x80\x80"s}) {
        try {
            WideName(bytes);
            ADD_FAILURE() << "no error for a name of bytes that are no UTF-8";
        } catch (const InOutError& error) {
            EXPECT_EQ(error.code(), ERROR_NO_UNICODE_TRANSLATION);
        }
    }
    // WideText puts U+FFFD in place of the bad byte and keeps its neighbours, where WideName would
    // throw.
    EXPECT_TRUE(WideText("a\xFFz") == L"a\xFFFDz");
}

// Copy, delete, launch and the working directory in a folder named as a player's, with a
// look-alike folder beside it that must stay untouched.
TEST(Win32Unicode, FilesAndLaunchInAFolderBeyondTheCodePage)
{
    Win32OsServices os;
    TempFolder temp;
    const std::string folder = temp / "Şahin Талво";
    // Both folders exist, so a call whose name was changed to the look-alike would succeed there
    // unnoticed; the empty listing further down rules that out.
    const std::string lookAlike = temp / "Sahin Talvo";
    ASSERT_NE(CreateDirectoryW(WideName(folder).c_str(), nullptr), FALSE);
    ASSERT_NE(CreateDirectoryW(WideName(lookAlike).c_str(), nullptr), FALSE);
    WriteTextFile(temp / "quelle.str", "neu");

    EXPECT_TRUE(os.directoryExists(folder));
    ASSERT_TRUE(os.copyFile(temp / "quelle.str", folder + "\\Łódź.str").ok());
    EXPECT_EQ(ReadTextFile(folder + "\\Łódź.str"), "neu");
    EXPECT_TRUE(os.fileExists(folder + "\\ŁÓDŹ.STR")) << "letter case is ignored beyond the code page too";
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"Łódź.str"});
    EXPECT_TRUE(FileNames(lookAlike).empty());

    const std::string report = folder + "\\bericht.txt";
    // Both paths hold a space and so need quotes. The helper takes the first word after echo as
    // its output file and writes the rest into it.
    const std::int32_t started =
        os.launch(HelperProgram(), "echo \"" + report + "\" \"" + folder + "\\Łódź.str\"", folder);
    ASSERT_GT(started, 32);
    // Polls for up to ten seconds in 500 rounds of 20 ms. The helper renames its finished file to
    // this name, so the report is complete once it exists.
    for (int waited = 0; waited < 10000 && !os.fileExists(report); waited += 20) {
        Sleep(20);
    }
    EXPECT_EQ(ReadTextFile(report), folder + "\n" + folder + "\\Łódź.str\n")
        << "the program runs in the folder and gets the path as it is";

    EXPECT_TRUE(os.deleteFile(folder + "\\Łódź.str").ok());
    EXPECT_FALSE(os.fileExists(folder + "\\Łódź.str"));

    WideString previous(MAX_PATH, L'\0');
    // The returned length leaves out the NUL, so the resize cuts the buffer down to the path
    // itself.
    previous.resize(GetCurrentDirectoryW(MAX_PATH, previous.data()));
    ASSERT_NE(SetCurrentDirectoryW(WideName(folder).c_str()), FALSE);
    const std::string working = os.currentDirectory();
    // Set back before temp is destroyed, because Windows does not remove a folder that is a
    // process's working directory.
    SetCurrentDirectoryW(previous.c_str());
    EXPECT_EQ(working, folder);
}

TEST(Win32Unicode, WindowLookupByATitleBeyondTheCodePage)
{
    Win32OsServices os;
    // The process id keeps test programs running side by side from finding each other's window.
    const std::string title = "Talvo-Verwaltung Łódź " + std::to_string(GetCurrentProcessId());
    HelperProcess helper("window", title);
    EXPECT_TRUE(os.windowExists(title));
    EXPECT_TRUE(os.windowExists("TALVO-VERWALTUNG ŁÓDŹ " + std::to_string(GetCurrentProcessId())));
    EXPECT_FALSE(os.windowExists("Talvo-Verwaltung Lodz " + std::to_string(GetCurrentProcessId())));
}

// The uninstall value as the setup wrote it, in UTF-16, and the file types written back.
TEST(Win32Unicode, RegistryTextsAsTheSystemStoresThem)
{
    const std::string key = "Software\\TalvoInstallTest\\Unicode";
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, WideName(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &created, nullptr),
              ERROR_SUCCESS);
    const UniqueKey opened(created);
    const WideString path = L"C:\\Spiele\\Łódź Talvo";
    // The registry counts bytes and wants the terminating NUL included: 20 characters here, so 21
    // times 2 makes 42 bytes.
    ASSERT_EQ(
        RegSetValueExW(opened.get(), L"Inno Setup: App Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))),
        ERROR_SUCCESS);

    Win32OsServices os;
    {
        TRegistry registry(os, reinterpret_cast<RegistryKey>(HKEY_CURRENT_USER));
        ASSERT_TRUE(registry.OpenKey(key, false));
        EXPECT_EQ(registry.ReadString("Inno Setup: App Path"), "C:\\Spiele\\Łódź Talvo");
        // The name is relative to the key opened above, and the subkey does not exist yet, so this
        // call has to create it.
        ASSERT_TRUE(registry.OpenKey("Şahin", true));
        registry.WriteString("", "C:\\Spiele\\Łódź Talvo\\TalvoFahrzeugEditor.exe,0");
    }
    wchar_t data[128] = {};
    DWORD size = sizeof data;
    // A null value name reads the default value of the subkey. The size goes in as bytes, 256
    // here, not as characters.
    ASSERT_EQ(RegGetValueW(opened.get(), L"Şahin", nullptr, RRF_RT_REG_SZ, nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_TRUE(WideString(data) == L"C:\\Spiele\\Łódź Talvo\\TalvoFahrzeugEditor.exe,0");
    // Deletes the whole tree because the key now has a subkey, and a plain key deletion refuses
    // that.
    RegDeleteTreeW(HKEY_CURRENT_USER, WideName(key).c_str());
}

}  // namespace
}  // namespace talvo
