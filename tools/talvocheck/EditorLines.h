#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/talvocheck/Check.h"

namespace talvo::check {

// Where the author's editor ends its lines: at CR LF, at a CR alone and at an LF alone; the
// installer ends them at a CR only (with the LF after it). Given a text's bytes in order.
class EditorLineEnds {
public:
    // True when the byte ends an editor line. The LF of a CR LF ends none: its CR did.
    bool ends(char byte)
    {
        const bool lfOfCrLf = afterCr_ && byte == '\n';
        afterCr_ = byte == '\r';
        return (byte == '\r' || byte == '\n') && !lfOfCrLf;
    }

private:
    bool afterCr_ = false;
};

// The script as the author's editor shows it: editors end a line at CR LF, at a CR alone and at
// an LF alone, the installer only at a CR (with the LF after it), so after an LF alone the two
// count differently. Takes the installer's lines in order.
class EditorLines {
public:
    // `savedAsUtf8`: the editor counts the file's characters in UTF-8, not a byte each.
    // `bomLength`: the bytes that a byte-order mark adds to line 1's text as the installer reads it.
    EditorLines(bool savedAsUtf8, std::size_t bomLength) : savedAsUtf8_(savedAsUtf8), bomLength_(bomLength) {}

    // The installer's next line, as its reader returns it.
    void add(std::int64_t line, const std::string& text);
    // The editor's line on which the installer's line `line` begins; any line added or before.
    std::int64_t editorLineOf(std::int64_t line) const;
    // The place of the character at byte `offset` of `text`, the installer's line `line`.
    Place placeIn(std::int64_t line, const std::string& text, std::size_t offset) const;

private:
    bool savedAsUtf8_;
    std::size_t bomLength_;
    // From each of these installer lines on, this many more editor lines came before.
    std::vector<std::pair<std::int64_t, std::int64_t>> shifts_;
    std::int64_t lastAdded_ = 0;
};

}  // namespace talvo::check
