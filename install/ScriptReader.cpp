#include "install/ScriptReader.h"

#include <algorithm>
#include <cstring>

#include "platform/Utf8.h"

namespace talvo {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kEndOfFile = '\x1A';

// The number of CRs in a block. Byte-wide counters over a fixed row of 64 lanes make a loop
// that compilers turn into vector compares (narrower rows were left scalar in measurements); each
// counter is emptied before it can wrap.
std::int64_t CountCarriageReturns(const char* data, std::size_t size)
{
    constexpr std::size_t kLanes = 64;
    constexpr std::size_t kRowsPerFlush = 255;
    std::int64_t count = 0;
    while (size >= kLanes) {
        unsigned char lanes[kLanes] = {};
        for (std::size_t row = 0; row < kRowsPerFlush && size >= kLanes; ++row) {
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                lanes[lane] = static_cast<unsigned char>(lanes[lane] + (data[lane] == '\r'));
            }
            data += kLanes;
            size -= kLanes;
        }
        for (const unsigned char lane : lanes) {
            count += lane;
        }
    }
    for (std::size_t i = 0; i < size; ++i) {
        count += data[i] == '\r';
    }
    return count;
}
}  // namespace

ScriptReader::ScriptReader(std::unique_ptr<ByteSource> source) : source_(std::move(source)), buffer_(kBufferSize)
{}

bool ScriptReader::fill()
{
    if (finished_) {
        return false;
    }
    pos_ = 0;
    end_ = source_->read(buffer_.data(), buffer_.size());
    // Nothing at or after a 0x1A is ever read, so the data simply stops there.
    if (const void* ctrlZ = std::memchr(buffer_.data(), kEndOfFile, end_)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - buffer_.data());
        finished_ = true;
    }
    if (end_ == 0) {
        finished_ = true;
        return false;
    }
    return true;
}

bool ScriptReader::atEnd()
{
    return pos_ == end_ && !fill();
}

template <typename Sink>
void ScriptReader::consumeLine(Sink&& sink)
{
    while (!atEnd()) {
        const char* start = buffer_.data() + pos_;
        const std::size_t available = end_ - pos_;
        const void* cr = std::memchr(start, '\r', available);
        if (cr == nullptr) {
            sink(start, available);
            pos_ = end_;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
        sink(start, length);
        pos_ += length + 1;
        if (!atEnd() && buffer_[pos_] == '\n') {
            ++pos_;
        }
        return;
    }
}

// The line ends and Ctrl-Z are found in the file's own bytes; only the line's text is decoded.
std::string ScriptReader::readLine()
{
    std::string line;
    consumeLine([&line](const char* data, std::size_t length) { line.append(data, length); });
    const bool ascii =
        std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? line : Cp1252ToUtf8(line);
}

void ScriptReader::skipLine()
{
    consumeLine([](const char*, std::size_t) {});
}

std::int64_t ScriptReader::skipRemainingLines()
{
    // Every CR ends a line; what is left after the last line end is one line more. Counting the
    // CRs a whole buffer at a time keeps the count as fast as the disk instead of paying a call
    // per line: a CD's script has millions of short lines.
    std::int64_t count = 0;
    bool lineOpen = false;
    bool lfMayFollow = false;
    while (!atEnd()) {
        if (lfMayFollow && buffer_[pos_] == '\n') {
            ++pos_;
            lfMayFollow = false;
            continue;
        }
        const char* start = buffer_.data() + pos_;
        const char* stop = buffer_.data() + end_;
        const std::int64_t lineEnds = CountCarriageReturns(start, end_ - pos_);
        pos_ = end_;
        if (lineEnds == 0) {
            lineOpen = true;
            lfMayFollow = false;
            continue;
        }
        count += lineEnds;
        const char* lastCr = stop - 1;
        while (*lastCr != '\r') {
            --lastCr;
        }
        // An LF right after the last CR is part of its line end, also when it comes with the next read.
        const std::ptrdiff_t after = stop - lastCr - 1;
        lfMayFollow = after == 0;
        lineOpen = after > 1 || (after == 1 && lastCr[1] != '\n');
    }
    return count + (lineOpen ? 1 : 0);
}

void ScriptReader::close()
{
    source_.reset();
    finished_ = true;
    pos_ = end_ = 0;
}

std::int64_t CountScriptLines(OsServices& os, const std::string& path)
{
    ScriptReader script(os.openTextFile(path));
    return script.skipRemainingLines();
}

}  // namespace talvo
