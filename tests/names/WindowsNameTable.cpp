/*
 * Holds the table of Windows' rules for file names and runs a row of it against any model of the
 * system. The small builders at the top fill in rows, MakeCases lists them, and RunNameCase sets
 * up a row's entries, carries out its one operation and gathers the differences in error, content
 * and resulting files. Paths in rows are relative to the runner's folder and can contain a length
 * placeholder that RowPath expands, so a row means the same length in whatever folder it runs.
 * Results are brought to one Win32 error number, with 0 for success, whether a call returns or
 * throws its error.
 */
#include "tests/names/WindowsNameTable.h"

#include <cstdlib>

#include "platform/PlatformErrors.h"
#include "platform/Utf8.h"

namespace talvo::testing {

namespace {

// Win32 error numbers, compared as they are with what the services report. A missing file and a
// missing folder on the way to it are different errors, and rows tell them apart.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kAlreadyExists = 183;
constexpr int kNameTooLong = 206;
// A steam locomotive, U+1F682: two UTF-16 units, four bytes of UTF-8.
const char* const kBeyondPlane = "\xF0\x9F\x9A\x82";

// The three flags are folder, read-only and hidden, in this order. The default content "old"
// differs from the "new" that copies bring, so a row can tell whether a target was overwritten.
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

// Without the last argument the row demands a writable file, not just any file: the attribute is
// compared for each file that is found.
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

// An existence test has no error of its own, so "false" is written as file not found; RunNameCase
// translates the answer the same way.
NameCase Test(std::string name, Operation test, std::vector<GivenEntry> given, std::string path, bool exists)
{
    return {std::move(name), std::move(given), test, std::move(path), {}, exists ? 0 : kFileNotFound, {}, {}};
}

// An empty `afterwards` means that only the error is compared. Rows with a target beyond the limit
// use this, since an existence test on such a path says false whatever is there.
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

// Letters with their other case; Windows takes either for the other in a name. Every letter of
// Windows-1252, the script's code page, and letters of players' own names and folders beyond it:
// Polish, Turkish, Czech, Cyrillic and Greek.
const std::pair<char32_t, char32_t> kLetterPairs[] = {
    {0x0160, 0x0161}, {0x0152, 0x0153}, {0x017D, 0x017E}, {0x0178, 0x00FF}, {0x00C0, 0x00E0}, {0x00C1, 0x00E1},
    {0x00C2, 0x00E2}, {0x00C3, 0x00E3}, {0x00C4, 0x00E4}, {0x00C5, 0x00E5}, {0x00C6, 0x00E6}, {0x00C7, 0x00E7},
    {0x00C8, 0x00E8}, {0x00C9, 0x00E9}, {0x00CA, 0x00EA}, {0x00CB, 0x00EB}, {0x00CC, 0x00EC}, {0x00CD, 0x00ED},
    {0x00CE, 0x00EE}, {0x00CF, 0x00EF}, {0x00D0, 0x00F0}, {0x00D1, 0x00F1}, {0x00D2, 0x00F2}, {0x00D3, 0x00F3},
    {0x00D4, 0x00F4}, {0x00D5, 0x00F5}, {0x00D6, 0x00F6}, {0x00D8, 0x00F8}, {0x00D9, 0x00F9}, {0x00DA, 0x00FA},
    {0x00DB, 0x00FB}, {0x00DC, 0x00FC}, {0x00DD, 0x00FD}, {0x00DE, 0x00FE}, {0x0141, 0x0142},  // Ł ł
    {0x015E, 0x015F},                                                                          // Ş ş
    {0x0158, 0x0159},                                                                          // Ř ř
    {0x0410, 0x0430},                                                                          // А а
    {0x0414, 0x0434},                                                                          // Д д
    {0x0416, 0x0436},                                                                          // Ж ж
    {0x042F, 0x044F},                                                                          // Я я
    {0x0401, 0x0451},                                                                          // Ё ё
    {0x0394, 0x03B4},                                                                          // Δ δ
    {0x03A3, 0x03C3},                                                                          // Σ σ
    {0x03A9, 0x03C9},                                                                          // Ω ω
};

std::string Hex(char32_t code)
{
    const char* digits = "0123456789ABCDEF";
    std::string text;
    // Four digits from the highest down, so 0x0160 gives "0160". Higher digits would be lost,
    // which is enough for the letter pairs, as they all lie below 0x10000.
    for (int shift = 12; shift >= 0; shift -= 4) {
        text += digits[(code >> shift) & 0xF];
    }
    return text;
}

std::string Utf8Of(char32_t code)
{
    std::string text;
    AppendUtf8(text, code);
    return text;
}

std::vector<NameCase> MakeCases()
{
    // 240 UTF-16 units in about 480 bytes.
    std::string kUmlautFolder = "{UPAD:200}\\";
    // 200 units from the placeholder, one for the separator and 40 letters make 241, within the
    // 247 of a new folder, while the bytes of UTF-8 go well past it. A model that counts bytes
    // refuses this folder.
    for (int i = 0; i < 40; ++i) {
        kUmlautFolder += "ä";
    }
    // The number in a placeholder is the length of the whole path up to that point, the runner's
    // folder included. So "{XPAD:253}\a.str" has 253 + 1 + 5 = 259 units, the longest file path,
    // and "{XPAD:254}\a.str" has 260. For folders "{XPAD:240}\neuer1" gives 247 and "neuer12" one
    // more. When a row's file name changes, its placeholder must change with it. Row names become
    // test names, so they must be unique and hold only letters, digits and underscores.
    std::vector<NameCase> cases = {
        Read("AsciiCaseIsIgnored", {File("Strecken\\Nord.str", "n")}, "STRECKEN\\nord.STR", "n"),
        // Not letters, or letters whose other case lies outside the code page: names of their own.
        ReadFails("MultiplyAndDivideAreNoCasePair", {File("a÷.txt")}, "a×.txt", kFileNotFound),
        ReadFails("SharpSIsNotDoubleS", {File("Straße.str")}, "STRASSE.str", kFileNotFound),
        // A look-alike is another name: Ł is no L, and no Windows-1252 letter either.
        ReadFails("StrokedLIsNoPlainL", {File("Łódź.str")}, "Lodz.str", kFileNotFound),
        ReadFails("StrokedLIsNoAccentedL", {File("Łódź.str")}, "Lódz.str", kFileNotFound),
        Read("CyrillicNameInAnyCase", {File("Диск\\Талво.str", "t")}, "ДИСК\\талво.STR", "t"),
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
        // What an earlier CD's copy left read-only or hidden stays until its protection is lifted.
        Copy("CopyOntoAReadOnlyTargetIsRefused", {File("a.str", "new"), ReadOnlyFile("b.str")}, "a.str", "b.str",
             kAccessDenied, {IsFile("b.str", "old", true)}),
        Copy("CopyOntoAHiddenTargetIsRefused", {File("a.str", "new"), HiddenFile("b.str")}, "a.str", "b.str",
             kAccessDenied, {IsFile("b.str", "old")}),
        Copy("CopyIntoAMissingFolderFails", {File("a.str", "new")}, "a.str", "none\\a.str", kPathNotFound,
             {IsAbsent("none")}),
        Copy("CopyOfAMissingSourceFails", {}, "a.str", "b.str", kFileNotFound, {IsAbsent("b.str")}),
        Copy("CopyCarriesTheReadOnlyAttribute", {ReadOnlyFile("a.str", "cd")}, "a.str", "b.str", 0,
             {IsFile("b.str", "cd", true), IsFile("a.str", "cd", true)}),
        Copy("CopyTargetLosesTrailingDotsAndBlanks", {File("a.str", "new")}, "a.str ", "b.str. ", 0,
             {IsFile("b.str", "new")}),
        Copy("CopyTargetInAnyCase", {File("a.str", "new"), File("B.STR")}, "A.str", "b.str", 0,
             {IsFile("B.STR", "new")}),
        // 259 units, the most a file may have, with a name shorter than the copy's temporary one.
        Copy("CopyTo259UnitsWithAShortName", {File("a.str", "new"), Folder("{PAD:255}")}, "a.str", "{PAD:255}\\a.s", 0,
             {IsFile("{PAD:255}\\a.s", "new")}),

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
        // Windows counts UTF-16 units, not the bytes of UTF-8: 256 units in about 500 bytes fit.
        Copy("CopyCountsUtf16Units", {File("a.str", "new"), Folder("{UPAD:250}")}, "a.str", "{UPAD:250}\\a.str", 0,
             {IsFile("{UPAD:250}\\a.str", "new")}),
        Change("CreateFolderCountsUtf16Units", Operation::CreateFolder, {Folder("{UPAD:200}")}, kUmlautFolder, 0,
               {IsFolder(kUmlautFolder)}),
        Copy("CopyToATooLongUmlautTargetFails", {File("a.str", "new"), Folder("{UPAD:255}")}, "a.str",
             "{UPAD:255}\\a.str", kNameTooLong, {}),
        // Each limit exactly, in UTF-16 units: the character beyond the Basic Multilingual Plane
        // at the start of "{XPAD:N}" counts two.
        Test("FileTestAt259Units", Operation::FileExists, {File("{XPAD:253}\\a.str")}, "{XPAD:253}\\a.str", true),
        Test("FileTestAt260Units", Operation::FileExists, {File("{XPAD:254}\\a.str")}, "{XPAD:254}\\a.str", false),
        Read("ReadAt259Units", {File("{XPAD:253}\\a.str", "a")}, "{XPAD:253}\\a.str", "a"),
        ReadFails("ReadAt260Units", {File("{XPAD:254}\\a.str")}, "{XPAD:254}\\a.str", kNameTooLong),
        Copy("CopyToATargetOf259Units", {File("a.str", "new"), Folder("{XPAD:253}")}, "a.str", "{XPAD:253}\\a.str", 0,
             {IsFile("{XPAD:253}\\a.str", "new")}),
        Copy("CopyToATargetOf260Units", {File("a.str", "new"), Folder("{XPAD:254}")}, "a.str", "{XPAD:254}\\a.str",
             kNameTooLong, {}),
        Copy("CopyFromASourceOf259Units", {File("{XPAD:253}\\a.str", "new")}, "{XPAD:253}\\a.str", "b.str", 0,
             {IsFile("b.str", "new")}),
        Copy("CopyFromASourceOf260Units", {File("{XPAD:254}\\a.str", "new")}, "{XPAD:254}\\a.str", "b.str",
             kNameTooLong, {IsAbsent("b.str")}),
        Change("DeleteAt259Units", Operation::Delete, {File("{XPAD:253}\\a.str")}, "{XPAD:253}\\a.str", 0,
               {IsAbsent("{XPAD:253}\\a.str")}),
        Change("DeleteAt260Units", Operation::Delete, {File("{XPAD:254}\\a.str")}, "{XPAD:254}\\a.str", kNameTooLong,
               {}),
        Change("CreateFolderAt247Units", Operation::CreateFolder, {Folder("{XPAD:240}")}, "{XPAD:240}\\neuer1", 0,
               {IsFolder("{XPAD:240}\\neuer1")}),
        Change("CreateFolderAt248Units", Operation::CreateFolder, {Folder("{XPAD:240}")}, "{XPAD:240}\\neuer12",
               kNameTooLong, {IsAbsent("{XPAD:240}\\neuer12")}),
    };
    // Each pair is tried both ways, because a model might fold only one of the two letters. The
    // "x" in front and its capital change along with the letter. The two codes, as in "0160_0161",
    // serve as test name and as content, so a failure shows which pair it was.
    for (const auto& [upper, lower] : kLetterPairs) {
        const std::string hex = Hex(upper) + "_" + Hex(lower);
        cases.push_back(
            Read("Case" + hex, {File("x" + Utf8Of(lower) + ".str", hex)}, "X" + Utf8Of(upper) + ".str", hex));
        cases.push_back(Read("Case" + hex + "_Reverse", {File("X" + Utf8Of(upper) + ".str", hex)},
                             "x" + Utf8Of(lower) + ".str", hex));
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
    // Not reached for the three states; it gives the function a result on every path.
    return "";
}

std::string ReadAll(OsServices& os, const std::string& path)
{
    const auto source = os.openTextFile(path);
    std::string text;
    char buffer[256];
    // A count of 0 ends the loop. Appending by count keeps NUL bytes, and a file longer than the
    // buffer is put together from several reads. An error in opening or reading leaves as an
    // exception, which RunNameCase turns into the row's error when reading is the operation under
    // test.
    while (const std::size_t count = source->read(buffer, sizeof buffer)) {
        text.append(buffer, count);
    }
    return text;
}

}  // namespace

const std::vector<NameCase>& WindowsNameCases()
{
    // Built at the first call and kept, so the reference stays valid for the whole run.
    static const std::vector<NameCase> cases = MakeCases();
    return cases;
}

std::size_t Utf16Units(const std::string& utf8)
{
    // Needs valid UTF-8. For "aä" and the locomotive, seven bytes in all, the sum is 1 + 1 + 2 =
    // 4.
    std::size_t units = 0;
    for (const char c : utf8) {
        // A plain char can be signed, and then no byte would compare as 0xF0 or more.
        const auto byte = static_cast<unsigned char>(c);
        // A character begins with a byte that is no continuation byte; one of four bytes lies
        // beyond the Basic Multilingual Plane and takes two units.
        units += (byte & 0xC0) != 0x80 ? 1 : 0;
        units += byte >= 0xF0 ? 1 : 0;
    }
    return units;
}

std::string RowPath(const std::string& folder, const std::string& relative)
{
    // Only the first "{" is looked at, so a row's path holds at most one placeholder. A brace that
    // opens none of the three known forms is part of an ordinary name, and the path is returned
    // with just the folder in front.
    const auto at = relative.find('{');
    const bool umlauts = at != std::string::npos && relative.compare(at, 6, "{UPAD:") == 0;
    const bool beyondPlane = at != std::string::npos && relative.compare(at, 6, "{XPAD:") == 0;
    if (at == std::string::npos || (!umlauts && !beyondPlane && relative.compare(at, 5, "{PAD:") != 0)) {
        return folder + "\\" + relative;
    }
    const auto end = relative.find('}', at);
    const auto digits = relative.find(':', at) + 1;
    const std::size_t length = std::strtoul(relative.substr(digits, end - digits).c_str(), nullptr, 10);
    // Each letter one UTF-16 unit; "ä" takes two bytes in UTF-8.
    const std::string letter = umlauts ? "ä" : "p";
    std::string path = folder + "\\" + relative.substr(0, at);
    if (beyondPlane) {
        // Added before any counting below, so its two units are part of the requested length and
        // the letters fill up only the rest.
        path += kBeyondPlane;
    }
    const auto repeat = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            path += letter;
        }
    };
    // Parts of up to 100 characters, which every file system takes.
    while (Utf16Units(path) + 100 < length) {
        // For "D:\Namen" and {PAD:255} the path starts with 9 units; two rounds of 99 letters and
        // "\" bring it to 209, and 46 letters follow. The strict comparison leaves at least one
        // letter for the end, so the padding never ends in a separator, which would make the
        // folder's length wrong by one.
        repeat(99);
        path += "\\";
    }
    // The subtraction is unsigned: the runner's folder with its "\" must be shorter than the
    // number in the placeholder.
    repeat(length - Utf16Units(path));
    return path + relative.substr(end + 1);
}

std::vector<std::string> RunNameCase(NameRunner& runner, const NameCase& row)
{
    const std::string folder = runner.folder();
    for (const GivenEntry& entry : row.given) {
        // All entries are asked about before the first is made, so a skipped row leaves nothing
        // half set up. NameCaseTest recognises the skip by the start of this text and by its being
        // the only one.
        if (!runner.canMake(entry)) {
            return {"skipped: this system cannot set up " + entry.path};
        }
    }
    for (const GivenEntry& entry : row.given) {
        // Several rows give a file without its folder, as "Strecken\Nord.str", so make has to
        // create the folders on the way.
        runner.make(entry, RowPath(folder, entry.path));
    }
    OsServices& os = runner.start();
    const std::string path = RowPath(folder, row.path);
    std::vector<std::string> differences;
    int error = 0;
    std::string content;
    try {
        // Copying and deleting return their error, while reading and creating a folder throw it;
        // the catch below brings both to the same number. The existence tests yield 0 or file not
        // found, as the rows expect.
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
    // After a wrong or expected error there is no content worth comparing.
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
            // With the wrong kind of entry there, its content and attribute would only repeat the
            // same difference.
            continue;
        }
        if (state != State::File) {
            continue;
        }
        // In a copy row, entries other than the source count as written, even when the copy was
        // refused. Their content is compared only where the runner knows what was written; the
        // source is compared in any case. State and read-only attribute do not depend on this.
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
