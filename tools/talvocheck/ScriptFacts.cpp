/*
 * Reads a script once, byte by byte, and gathers what its bytes tell about how it was saved and
 * where its markers, high characters and first Ctrl-Z stand. ScanScript keeps two line counts side
 * by side: the installer's lines end at a CR only, the editor's where EditorLineEnds says so. From
 * the first Ctrl-Z on, bytes serve only to count and show the text left behind it. The remaining
 * functions are small text helpers.
 */
#include "tools/talvocheck/ScriptFacts.h"

#include <algorithm>
#include <cstdio>

#include "platform/Utf8.h"
#include "tools/talvocheck/EditorLines.h"

namespace talvo::check {

namespace {

constexpr char kCtrlZ = '\x1A';

// Checks UTF-8 a byte at a time, so that a file is read in pieces: each sequence is gathered and
// handed to the decoder whole.
class Utf8Check {
public:
    void add(char byte)
    {
        // ASCII outside a sequence needs no check. Within an unfinished one it is added all the
        // same, so that the decoder rejects the broken sequence.
        if (!valid_ || (sequence_.empty() && static_cast<unsigned char>(byte) < 0x80)) {
            return;
        }
        high_ = true;
        sequence_ += byte;
        const std::size_t length = Utf8SequenceLength(sequence_.front());
        if (sequence_.size() < length) {
            return;
        }
        // A length of 0 for the first byte marks the text as invalid at once. For C3 A9 the first
        // byte waits for the second, then both are decoded together; they may come from different
        // reads.
        valid_ = length != 0 && DecodeUtf8(sequence_, 0).has_value();
        sequence_.clear();
    }
    // A sequence still unfinished at the end counts as invalid, and pure ASCII gives false. A
    // UTF-8 byte-order mark alone is enough to set high_.
    bool validWithHighCharacters() const { return valid_ && sequence_.empty() && high_; }

private:
    std::string sequence_;
    bool valid_ = true;
    bool high_ = false;
};

}  // namespace

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Trimmed(const std::string& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
    // In a text of blanks only, first is the end and last the beginning, so the test also keeps a
    // reversed range from being built.
    return first < last ? std::string(first, last) : std::string();
}

ScriptFacts ScanScript(ByteSource& script)
{
    ScriptFacts facts;
    Utf8Check utf8;
    std::uint64_t offset = 0;
    std::string piece;  // the first line after the Ctrl-Z that is not blank
    bool pieceHasText = false;
    // Runs at each CR and each LF, so a CR LF pair ends a line and then an empty one, which is not
    // counted. The text is kept with its blanks, and only for the first line that has any.
    const auto endPiece = [&] {
        if (pieceHasText) {
            if (facts.linesAfterCtrlZ == 0) {
                facts.firstLineAfterCtrlZ = piece;
            }
            ++facts.linesAfterCtrlZ;
        }
        piece.clear();
        pieceHasText = false;
    };
    EditorLineEnds editorLineEnds;
    std::int64_t editorLine = 1;
    std::int64_t columnBytes = 1;
    std::int64_t columnCharacters = 1;
    std::int64_t installerLine = 1;
    std::string lineStart;  // the first bytes of the installer's line, enough to tell a marker
    bool lineTooLong = false;
    // The installer's line as far as a finding shows it, and where its first high byte stands.
    constexpr std::size_t kShownBytes = 400;
    // A line of 0 means that no high byte has been seen yet, since the installer's lines count
    // from 1.
    ScriptFacts::HighLine high;
    std::string shownStart;
    const auto endInstallerLine = [&] {
        if (high.line != 0) {
            ++facts.highLineCount;
            if (facts.highLines.size() < ScriptFacts::kHighLinesKept) {
                // A full shownStart may end in the middle of a UTF-8 sequence, so its last
                // character is dropped.
                high.cut = shownStart.size() >= kShownBytes;
                high.start =
                    std::string(LeadingCharacters(shownStart, CharacterCount(shownStart) - (high.cut ? 1 : 0)));
                facts.highLines.push_back(std::move(high));
            }
            high = {};
        }
        shownStart.clear();
        if (!lineTooLong && lineStart == "[Add-Ons]") {
            facts.addOnsLines.push_back(installerLine);
        } else if (!lineTooLong && lineStart == "[Delete]") {
            facts.deleteLines.push_back(installerLine);
        }
        ++installerLine;
        lineStart.clear();
        lineTooLong = false;
    };
    char buffer[64 * 1024];
    while (const std::size_t count = script.read(buffer, sizeof buffer)) {
        for (std::size_t i = 0; i < count; ++i, ++offset) {
            const char c = buffer[i];
            if (facts.start.size() < 4) {
                facts.start += c;
            }
            if (facts.ctrlZAt) {
                if (c == '\r' || c == '\n') {
                    endPiece();
                } else if (c != kCtrlZ) {
                    pieceHasText = pieceHasText || !IsBlank(c);
                    if (facts.linesAfterCtrlZ == 0) {
                        piece += c;
                    }
                }
                continue;
            }
            if (c == kCtrlZ) {
                // The position is stored before endInstallerLine() moves installerLine on. The
                // columns count from 1: after a, é, b in UTF-8 the Ctrl-Z stands at byte column 5
                // and character column 4.
                facts.ctrlZAt = offset;
                facts.ctrlZEditorLine = editorLine;
                facts.ctrlZInstallerLine = installerLine;
                facts.ctrlZColumnBytes = columnBytes;
                facts.ctrlZColumnCharacters = columnCharacters;
                endInstallerLine();
                continue;
            }
            facts.hasCr = facts.hasCr || c == '\r';
            utf8.add(c);
            // Kept in a variable because the answer is needed again below, to tell a lone LF from
            // one that ends no editor line and is skipped.
            const bool endsEditorLine = editorLineEnds.ends(c);
            if (endsEditorLine) {
                ++editorLine;
                columnBytes = 1;
                columnCharacters = 1;
            }
            if (c == '\r') {
                endInstallerLine();
                continue;
            }
            if (c == '\n') {
                if (endsEditorLine) {
                    lineTooLong = true;  // an LF of the line itself: no marker
                }
                continue;
            }
            // The byte-order mark is no character an editor shows.
            const bool inBom = offset < kUtf8Bom.size() && facts.start.size() == offset + 1 &&
                               kUtf8Bom.substr(0, facts.start.size()) == facts.start;
            // Only the line's first high byte is recorded, before columnCharacters moves past it,
            // so the column is that of the character itself.
            if (static_cast<unsigned char>(c) >= 0x80 && !inBom && high.line == 0) {
                high.line = installerLine;
                high.editorLine = editorLine;
                high.column = columnCharacters;
            }
            if (shownStart.size() < kShownBytes && !inBom) {
                shownStart += c;
            }
            ++columnBytes;
            // UTF-8 continuation bytes have the form 10xxxxxx and do not advance the character
            // column, so é adds 2 to the bytes and 1 to the characters.
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && !inBom) {
                ++columnCharacters;
            }
            // The limit is 10, the marker's nine characters and the terminator. A tenth byte is
            // therefore stored and spoils the comparison, and an eleventh sets lineTooLong.
            if (lineStart.size() < sizeof "[Add-Ons]") {
                lineStart += c;
            } else {
                lineTooLong = true;
            }
        }
    }
    // The Ctrl-Z has already ended its installer line, so only the text after it is left to close.
    // Otherwise the last line may lack a CR and is ended here.
    if (facts.ctrlZAt) {
        endPiece();
    } else {
        endInstallerLine();
    }
    facts.utf8BOM = facts.start.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0;
    facts.savedAsUtf16 = StartsAsUtf16(facts.start);
    facts.savedAsUtf8 = utf8.validWithHighCharacters();
    return facts;
}

// A text shorter than two bytes compares unequal to both marks and gives false.
bool StartsAsUtf16(const std::string& bytes)
{
    return bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0;
}

std::optional<std::string> Utf8AsCp1252Shown(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<Utf8Character> character = DecodeUtf8(text, i);
        if (!character) {
            return std::nullopt;
        }
        if (const std::optional<char> byte = UnicodeToCp1252(character->code)) {
            out += *byte;
        } else {
            // The longest form, <U+10FFFF>, takes ten characters and the terminator. An é, which
            // the code page has, becomes the single byte E9 instead.
            char shown[16];
            std::snprintf(shown, sizeof shown, "<U+%04X>", static_cast<unsigned>(character->code));
            out += shown;
        }
        i += character->length;
    }
    return out;
}

}  // namespace talvo::check
