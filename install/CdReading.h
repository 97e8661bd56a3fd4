#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsServices.h"

namespace talvo {

// A scratched or dirty CD reads wrong nowhere: the drive's error correction turns the damage into
// read errors, so a file read from its first byte to its last shows whether it can be copied.
// Blocks this large keep the drive reading ahead at its full speed.
constexpr std::size_t kCdReadBlock = 256 * 1024;

enum class ReadOutcome { Whole, Unreadable, Stopped };

// Reads a file to its end in blocks of kCdReadBlock into `buffer`. It is unreadable when it cannot
// be opened, a read fails, or it ends before `size` (its size as the system told it, when known).
// `afterBlock` hears the bytes of each block read; when it answers false the read stops there.
ReadOutcome ReadToEnd(OsServices& os, const std::string& path, std::optional<std::uint64_t> size,
                      std::vector<char>& buffer, const std::function<bool(std::size_t)>& afterBlock);

// Follows the look's read of the CD.
class CdReadWatcher {
public:
    virtual ~CdReadWatcher() = default;
    // Before the first read, with the bytes of all the files to read.
    virtual void readingBegins(std::uint64_t totalBytes) = 0;
    // After each block, with the bytes read so far; false ends the read at once.
    virtual bool bytesRead(std::uint64_t done) = 0;
};

}  // namespace talvo
