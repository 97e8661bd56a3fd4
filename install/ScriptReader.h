#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/OsServices.h"

namespace talvo {

// Reads the installation script line by line through a fixed buffer, so memory does not grow
// with the file. A line ends at CR (an LF right after it belongs to the line end); an LF on its
// own is an ordinary character; the byte 0x1A ends the file. The script is Windows-1252 text:
// each line is decoded to UTF-8 when it is read.
class ScriptReader {
public:
    explicit ScriptReader(std::unique_ptr<ByteSource> source);

    // True when no further character can be read: the physical end, or a 0x1A next.
    bool atEnd();
    // The characters up to the next line end, which is consumed, as UTF-8; an empty text at the end.
    std::string readLine();
    // Consumes one line like readLine without keeping its text.
    void skipLine();
    // Consumes the rest of the file, starting at a line start, and returns how many times
    // skipLine would have found a line: the same count, without walking line by line.
    std::int64_t skipRemainingLines();
    // Releases the file; reading after it finds the end.
    void close();

private:
    template <typename Sink>
    void consumeLine(Sink&& sink);
    bool fill();

    std::unique_ptr<ByteSource> source_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool finished_ = false;
};

// Opens the script, counts its lines until it is at its end, and closes it again.
std::int64_t CountScriptLines(OsServices& os, const std::string& path);

}  // namespace talvo
