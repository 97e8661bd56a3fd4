#include "install/ScriptReader.h"

#include <cstring>

namespace talvo {

namespace {
constexpr std::size_t kBufferSize = 256 * 1024;
constexpr char kEndOfFile = '\x1A';
}  // namespace

ScriptReader::ScriptReader(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), buffer_(kBufferSize)
{
}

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

std::string ScriptReader::readLine()
{
    std::string line;
    consumeLine([&line](const char* data, std::size_t length) { line.append(data, length); });
    return line;
}

void ScriptReader::skipLine()
{
    consumeLine([](const char*, std::size_t) {});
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
    std::int64_t count = 0;
    while (!script.atEnd()) {
        script.skipLine();
        ++count;
    }
    return count;
}

}  // namespace talvo
