#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsServices.h"

namespace talvo::check {

// What the script file's bytes say about how it was saved, gathered in one pass before the run.
struct ScriptFacts {
    std::string start;  // the first bytes, for byte-order marks
    bool hasCr = false;
    bool utf8BOM = false;
    bool savedAsUtf16 = false;  // starts with a UTF-16 byte-order mark
    // Valid UTF-8 that holds characters above 0x7F: an editor saved it as UTF-8, not as ANSI.
    bool savedAsUtf8 = false;
    // The first Ctrl-Z byte, which ends what the installer reads, and the non-empty lines after it.
    std::optional<std::uint64_t> ctrlZAt;
    std::int64_t linesAfterCtrlZ = 0;
    std::string firstLineAfterCtrlZ;
    // Where the Ctrl-Z stands in an editor: its line, and its column counted in bytes and in the
    // characters of a file saved as UTF-8.
    std::int64_t ctrlZEditorLine = 0;
    std::int64_t ctrlZInstallerLine = 0;  // the line the installer would count it on
    std::int64_t ctrlZColumnBytes = 0;
    std::int64_t ctrlZColumnCharacters = 0;
    // The installer's lines that are exactly "[Add-Ons]" or "[Delete]", in order: what a marker
    // the installer misses leaves unrecognised after it is known before the run gets there.
    std::vector<std::int64_t> addOnsLines;
    std::vector<std::int64_t> deleteLines;
    // The installer's lines that hold bytes above 0x7F (a byte-order mark aside), the first few
    // of them with where their first such byte stands and how they begin: in a file saved as
    // UTF-8, one finding names them all.
    struct HighLine {
        std::int64_t line = 0;
        std::int64_t editorLine = 0;
        std::int64_t column = 0;  // in the characters of a file saved as UTF-8
        std::string start;        // the line's first bytes, whole UTF-8 sequences only
        bool cut = false;         // the line goes on after them
    };
    static constexpr std::size_t kHighLinesKept = 11;
    std::vector<HighLine> highLines;
    std::int64_t highLineCount = 0;
};

ScriptFacts ScanScript(ByteSource& script);

// The blanks of a script line: a blank or a tab.
bool IsBlank(char c);
// The text without its leading and trailing blanks and tabs.
std::string Trimmed(const std::string& text);

// True for bytes that start with a UTF-16 byte-order mark, little- or big-endian.
bool StartsAsUtf16(const std::string& bytes);

// A UTF-8 text as Windows-1252, with every character the code page lacks shown as <U+XXXX>;
// none when the text is no valid UTF-8.
std::optional<std::string> Utf8AsCp1252Shown(const std::string& text);

}  // namespace talvo::check
