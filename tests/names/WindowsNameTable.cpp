#include "tests/names/WindowsNameTable.h"

#include <cstdlib>

#include "platform/PlatformErrors.h"

namespace talvo::testing {

namespace {

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kAlreadyExists = 183;
constexpr int kNameTooLong = 206;

GivenEntry File(std::string path, std::string content = "old")
{
    return {std::move(path), false, false, false, std::move(content)};
}
GivenEntry ReadOnlyFile(std::string path, std::string content = "old")
{
    return {std::move(path), false, true, false, std::move(content)};
}
GivenEntry HiddenFile(std::string path, std::string content = "old")
{
    return {std::move(path), false, false, true, std::move(content)};
}
GivenEntry Folder(std::string path)
{
    return {std::move(path), true, false, false, {}};
}

Afterwards IsFile(std::string path, std::string content, bool readOnly = false)
{
    return {std::move(path), State::File, std::move(content), readOnly};
}
Afterwards IsFolder(std::string path)
{
    return {std::move(path), State::Folder, {}, false};
}
Afterwards IsAbsent(std::string path)
{
    return {std::move(path), State::Absent, {}, false};
}

NameCase Read(std::string name, std::vector<GivenEntry> given, std::string path, std::string content)
{
    return {std::move(name), std::move(given), Operation::Read, std::move(path), {}, 0, std::move(content), {}};
}

NameCase ReadFails(std::string name, std::vector<GivenEntry> given, std::string path, int error)
{
    return {std::move(name), std::move(given), Operation::Read, std::move(path), {}, error, {}, {}};
}

NameCase Test(std::string name, Operation test, std::vector<GivenEntry> given, std::string path, bool exists)
{
    return {std::move(name), std::move(given), test, std::move(path), {}, exists ? 0 : kFileNotFound, {}, {}};
}

NameCase Copy(std::string name, std::vector<GivenEntry> given, std::string source, std::string target, int error,
              std::vector<Afterwards> afterwards)
{
    return {std::move(name),      std::move(given), Operation::Copy, std::move(source), std::move(target), error, {},
            std::move(afterwards)};
}

NameCase Change(std::string name, Operation operation, std::vector<GivenEntry> given, std::string path, int error,
                std::vector<Afterwards> afterwards)
{
    return {std::move(name), std::move(given), operation, std::move(path), {}, error, {}, std::move(afterwards)};
}

// Every letter of Windows-1252 with its other case; Windows takes either for the other in a name.
const std::pair<unsigned char, unsigned char> kLetterPairs[] = {
    {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}, {0xC0, 0xE0}, {0xC1, 0xE1}, {0xC2, 0xE2},
    {0xC3, 0xE3}, {0xC4, 0xE4}, {0xC5, 0xE5}, {0xC6, 0xE6}, {0xC7, 0xE7}, {0xC8, 0xE8}, {0xC9, 0xE9},
    {0xCA, 0xEA}, {0xCB, 0xEB}, {0xCC, 0xEC}, {0xCD, 0xED}, {0xCE, 0xEE}, {0xCF, 0xEF}, {0xD0, 0xF0},
    {0xD1, 0xF1}, {0xD2, 0xF2}, {0xD3, 0xF3}, {0xD4, 0xF4}, {0xD5, 0xF5}, {0xD6, 0xF6}, {0xD8, 0xF8},
    {0xD9, 0xF9}, {0xDA, 0xFA}, {0xDB, 0xFB}, {0xDC, 0xFC}, {0xDD, 0xFD}, {0xDE, 0xFE}};

std::string Hex(unsigned char code)
{
    const char* digits = "0123456789ABCDEF";
    return {digits[code >> 4], digits[code & 0xF]};
}

std::vector<NameCase> MakeCases()
{
    std::vector<NameCase> cases = {
        Read("AsciiCaseIsIgnored", {File("Strecken\\Nord.str", "n")}, "STRECKEN\\nord.STR", "n"),
        // Not letters, or letters whose other case lies outside the code page: names of their own.
        ReadFails("MultiplyAndDivideAreNoCasePair", {File("a\xF7.txt")}, "a\xD7.txt", kFileNotFound),
        ReadFails("SharpSIsNotDoubleS",
                  {File("Stra\xDF"
                        "e.str")},
                  "STRASSE.str", kFileNotFound),
        Read("TrailingBlankIsDropped", {File("a.str", "a")}, "a.str ", "a"),
        Read("TrailingDotIsDropped", {File("a.txt", "a")}, "a.txt.", "a"),
        Read("TrailingDotsAndBlanksAreDropped", {File("a.txt", "a")}, "a.txt. . ", "a"),
        Test("FileTestDropsTrailingBlanks", Operation::FileExists, {File("a.str")}, "a.str  ", true),
        Test("FolderTestDropsTrailingDots", Operation::FolderExists, {Folder("Strecken")}, "Strecken..", true),
        ReadFails("LeadingBlankStays", {File("a.str")}, " a.str", kFileNotFound),
        Read("DotPartsDropOut", {File("Strecken\\Nord\\a.str", "a")}, ".\\Strecken\\.\\Nord\\a.str", "a"),
        Read("SlashSeparates", {File("Strecken\\Nord\\a.str", "a")}, "Strecken/Nord/a.str", "a"),
        Read("DoubledSeparatorsCollapse", {File("Strecken\\a.str", "a")}, "Strecken\\\\a.str", "a"),
        Test("FileTestIsFalseForAFolder", Operation::FileExists, {Folder("a.str")}, "a.str", false),
        Test("FolderTestIsFalseForAFile", Operation::FolderExists, {File("a")}, "a", false),
        ReadFails("ReadOfAFolderIsRefused", {Folder("a")}, "a", kAccessDenied),
        ReadFails("ReadInAMissingFolder", {}, "none\\a.str", kPathNotFound),

        Copy("CopyOverwritesAnExistingTarget", {File("a.str", "new"), File("b.str")}, "a.str", "b.str", 0,
             {IsFile("b.str", "new")}),
        // What an earlier CD's copy left is replaced, and takes the new source's attributes.
        Copy("CopyReplacesAReadOnlyTarget", {File("a.str", "new"), ReadOnlyFile("b.str")}, "a.str", "b.str", 0,
             {IsFile("b.str", "new")}),
        Copy("CopyReplacesAHiddenTarget", {File("a.str", "new"), HiddenFile("b.str")}, "a.str", "b.str", 0,
             {IsFile("b.str", "new")}),
        Copy("CopyIntoAMissingFolderFails", {File("a.str", "new")}, "a.str", "none\\a.str", kPathNotFound,
             {IsAbsent("none")}),
        Copy("CopyOfAMissingSourceFails", {}, "a.str", "b.str", kFileNotFound, {IsAbsent("b.str")}),
        Copy("CopyCarriesTheReadOnlyAttribute", {ReadOnlyFile("a.str", "cd")}, "a.str", "b.str", 0,
             {IsFile("b.str", "cd", true), IsFile("a.str", "cd", true)}),
        Copy("CopyTargetLosesTrailingDotsAndBlanks", {File("a.str", "new")}, "a.str ", "b.str. ", 0,
             {IsFile("b.str", "new")}),
        Copy("CopyTargetInAnyCase", {File("a.str", "new"), File("B.STR")}, "A.str", "b.str", 0,
             {IsFile("B.STR", "new")}),

        Change("DeleteOfAnAbsentFileFails", Operation::Delete, {}, "a.str", kFileNotFound, {}),
        Change("DeleteOfAReadOnlyFileFails", Operation::Delete, {ReadOnlyFile("a.str")}, "a.str", kAccessDenied,
               {IsFile("a.str", "old", true)}),
        Change("DeleteOfAFolderFails", Operation::Delete, {Folder("a.str")}, "a.str", kAccessDenied,
               {IsFolder("a.str")}),
        Change("DeleteRemovesAFile", Operation::Delete, {File("a.str")}, "A.STR.", 0, {IsAbsent("a.str")}),

        Change("CreateFolder", Operation::CreateFolder, {}, "neu", 0, {IsFolder("neu")}),
        Change("CreateOfAnExistingFolderFails", Operation::CreateFolder, {Folder("neu")}, "NEU", kAlreadyExists,
               {IsFolder("neu")}),
        Change("CreateOverAFileFails", Operation::CreateFolder, {File("neu")}, "neu", kAlreadyExists,
               {IsFile("neu", "old")}),
        Change("CreateOfANestedFolderFails", Operation::CreateFolder, {}, "neu\\unter", kPathNotFound,
               {IsAbsent("neu")}),
        Change("CreateDropsTrailingDots", Operation::CreateFolder, {}, "neu..", 0, {IsFolder("neu")}),

        // Longer than the system allows: 259 characters for a file, 247 for a new folder.
        Change("CreateOfATooLongFolderFails", Operation::CreateFolder, {}, "{PAD:250}", kNameTooLong, {}),
        Copy("CopyToATooLongTargetFails", {File("a.str", "new"), Folder("{PAD:255}")}, "a.str", "{PAD:255}\\a.str",
             kNameTooLong, {}),
        Test("FileTestOfATooLongPathIsFalse", Operation::FileExists, {Folder("{PAD:255}"), File("{PAD:255}\\a.str")},
             "{PAD:255}\\a.str", false),
        ReadFails("ReadOfATooLongPathFails", {Folder("{PAD:255}"), File("{PAD:255}\\a.str")}, "{PAD:255}\\a.str",
                  kNameTooLong),
    };
    for (const auto& [upper, lower] : kLetterPairs) {
        const std::string hex = Hex(upper) + "_" + Hex(lower);
        cases.push_back(Read("Case" + hex, {File("x" + std::string(1, static_cast<char>(lower)) + ".str", hex)},
                             "X" + std::string(1, static_cast<char>(upper)) + ".str", hex));
        cases.push_back(Read("Case" + hex + "_Reverse",
                             {File("X" + std::string(1, static_cast<char>(upper)) + ".str", hex)},
                             "x" + std::string(1, static_cast<char>(lower)) + ".str", hex));
    }
    return cases;
}

std::string StateText(State state)
{
    switch (state) {
    case State::Absent: return "absent";
    case State::File: return "a file";
    case State::Folder: return "a folder";
    }
    return "";
}

std::string ReadAll(OsServices& os, const std::string& path)
{
    const auto source = os.openTextFile(path);
    std::string text;
    char buffer[256];
    while (const std::size_t count = source->read(buffer, sizeof buffer)) {
        text.append(buffer, count);
    }
    return text;
}

}  // namespace

const std::vector<NameCase>& WindowsNameCases()
{
    static const std::vector<NameCase> cases = MakeCases();
    return cases;
}

std::string RowPath(const std::string& folder, const std::string& relative)
{
    const std::string pad = "{PAD:";
    const auto at = relative.find(pad);
    if (at == std::string::npos) {
        return folder + "\\" + relative;
    }
    const auto end = relative.find('}', at);
    const std::size_t length =
        std::strtoul(relative.substr(at + pad.size(), end - at - pad.size()).c_str(), nullptr, 10);
    std::string path = folder + "\\" + relative.substr(0, at);
    // Parts of up to 100 characters, which every file system takes.
    while (path.size() + 100 < length) {
        path += std::string(99, 'p') + "\\";
    }
    path += std::string(length - path.size(), 'p');
    return path + relative.substr(end + 1);
}

std::vector<std::string> RunNameCase(NameRunner& runner, const NameCase& row)
{
    const std::string folder = runner.folder();
    for (const GivenEntry& entry : row.given) {
        if (!runner.canMake(entry)) {
            return {"skipped: this system cannot set up " + entry.path};
        }
    }
    for (const GivenEntry& entry : row.given) {
        runner.make(entry, RowPath(folder, entry.path));
    }
    OsServices& os = runner.start();
    const std::string path = RowPath(folder, row.path);
    std::vector<std::string> differences;
    int error = 0;
    std::string content;
    try {
        switch (row.operation) {
        case Operation::FileExists: error = os.fileExists(path) ? 0 : kFileNotFound; break;
        case Operation::FolderExists: error = os.directoryExists(path) ? 0 : kFileNotFound; break;
        case Operation::Read: content = ReadAll(os, path); break;
        case Operation::Copy: error = os.copyFile(path, RowPath(folder, row.target)).error; break;
        case Operation::Delete: error = os.deleteFile(path).error; break;
        case Operation::CreateFolder: os.createDirectory(path); break;
        }
    } catch (const InOutError& failure) {
        error = failure.code();
    }
    if (error != row.error) {
        differences.push_back("error " + std::to_string(error) + ", Windows gives " + std::to_string(row.error));
    }
    if (row.operation == Operation::Read && error == 0 && content != row.content) {
        differences.push_back("read \"" + content + "\", Windows reads \"" + row.content + "\"");
    }
    const bool wrote = row.operation == Operation::Copy;
    for (const Afterwards& after : row.afterwards) {
        const std::string afterPath = RowPath(folder, after.path);
        const State state = os.fileExists(afterPath)        ? State::File
                            : os.directoryExists(afterPath) ? State::Folder
                                                            : State::Absent;
        if (state != after.state) {
            differences.push_back(after.path + " is " + StateText(state) + ", on Windows " + StateText(after.state));
            continue;
        }
        if (state != State::File) {
            continue;
        }
        const bool written = wrote && after.path != row.path;
        if (!written || runner.knowsWrittenContents()) {
            const std::string now = ReadAll(os, afterPath);
            if (now != after.content) {
                differences.push_back(after.path + " holds \"" + now + "\", on Windows \"" + after.content + "\"");
            }
        }
        if (runner.isReadOnly(afterPath) != after.readOnly) {
            differences.push_back(after.path + (after.readOnly ? " is writable" : " is read-only") +
                                  ", on Windows the opposite");
        }
    }
    return differences;
}

}  // namespace talvo::testing
