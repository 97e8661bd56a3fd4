/*
 * Opens scripts through the real services on files in a temporary folder and checks the bytes
 * delivered, the error codes and texts, and how long and how exclusively an open file is held.
 * ReadAll drains a source to its end, while OpenError turns a failed open into a code and text
 * that can be compared in one step. The fixture gives each test its own folder, so a script exists
 * only where the test writes it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/PlatformErrors.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32OsServices.h"
#include "tests/win32/support/Files.h"
#include "tests/win32/support/HelperProcess.h"
#include "tests/win32/support/TempFolder.h"

namespace talvo {
namespace {

using testing::HelperProcess;
using testing::TempFolder;
using testing::WriteTextFile;

std::string ReadAll(ByteSource& source)
{
    std::string content;
    char buffer[4096];
    // A count of zero ends the loop; appending by count keeps NUL bytes in the content.
    while (const std::size_t got = source.read(buffer, sizeof buffer)) {
        content.append(buffer, got);
    }
    return content;
}

// The error the caller shows for a script that cannot be opened: its code and its text.
std::pair<int, std::string> OpenError(OsServices& os, const std::string& path)
{
    try {
        // The returned source is dropped at once, so a successful open holds nothing afterwards.
        os.openTextFile(path);
    } catch (const InOutError& error) {
        return {error.code(), error.what()};
    }
    return {0, "opened"};
}

class Win32TextFile : public ::testing::Test {
protected:
    Win32OsServices os;
    TempFolder folder;
};

TEST_F(Win32TextFile, DeliversTheBytesUnchanged)
{
    // The literal is split because \x1A would otherwise take the following d as another hex digit.
    std::string bytes =
        "[Updates]\r\na\nb\rc\x1A"
        "d";
    // The 100,022 bytes in total need at least 25 reads of 4096, so joins between reads are
    // covered too.
    bytes += std::string(1, '\0') + "\xEF\xBB\xBF" + std::string(100000, 'x');
    WriteTextFile(folder / "data.txt", bytes);
    const auto source = os.openTextFile(folder / "data.txt");
    EXPECT_EQ(ReadAll(*source), bytes);
}

TEST_F(Win32TextFile, OpenFailuresCarryTheSystemsCode)
{
    CreateDirectoryW(WideName(folder / "ordner").c_str(), nullptr);
    EXPECT_EQ(OpenError(os, folder / "data.txt"), std::make_pair(2, std::string("Datei nicht gefunden")));
    EXPECT_EQ(OpenError(os, folder / "fehlt\\data.txt"), std::make_pair(3, std::string("Ungültiger Dateiname")));
    EXPECT_EQ(OpenError(os, folder / "ordner"), std::make_pair(5, std::string("Dateizugriff verweigert")));
}

TEST_F(Win32TextFile, AScriptHeldOpenForWritingByAnotherProgramIsError32)
{
    WriteTextFile(folder / "data.txt", "[Updates]\r\n");
    HelperProcess writer("hold", folder / "data.txt");
    EXPECT_EQ(OpenError(os, folder / "data.txt"), std::make_pair(32, std::string("E/A-Fehler 32")));
}

// A run started during a pump of another opens the script a second time; writers stay out.
TEST_F(Win32TextFile, OpenScriptSharesReadingOnly)
{
    const std::string path = folder / "data.txt";
    WriteTextFile(path, "[Updates]\r\n");
    const auto first = os.openTextFile(path);
    const auto second = os.openTextFile(path);
    EXPECT_EQ(ReadAll(*second), "[Updates]\r\n");

    // The writer itself shares reading and writing, so a refusal can come only from the two
    // sources still open.
    const HANDLE writer = CreateFileW(WideName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Read at once, before another call can overwrite it.
    const DWORD error = GetLastError();
    // Closes the handle even when the assertion below leaves the test early.
    const UniqueKernelHandle admitted(writer == INVALID_HANDLE_VALUE ? nullptr : writer);
    ASSERT_EQ(writer, INVALID_HANDLE_VALUE) << "a writer got in";
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

TEST_F(Win32TextFile, ClosesTheFileWhenTheSourceGoes)
{
    const std::string path = folder / "data.txt";
    WriteTextFile(path, "[Updates]\r\n");
    // The unnamed source is destroyed at the end of this statement, before the delete.
    os.openTextFile(path);
    EXPECT_NE(DeleteFileW(WideName(path).c_str()), FALSE) << "the file is still open: error " << GetLastError();
}

}  // namespace
}  // namespace talvo
