#pragma once

#include <string>

#include "platform/OsServices.h"

namespace talvo::bench {

// A file on the build machine, read through read(2): the benchmark's stand-in for the Windows
// file the installer reads, so the reader is timed against a real file and the page cache.
class PosixFile : public ByteSource {
public:
    explicit PosixFile(const std::string& path);
    ~PosixFile() override;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    PosixFile(PosixFile&& other) noexcept;
    PosixFile& operator=(PosixFile&& other) noexcept;

    std::size_t read(char* buffer, std::size_t size) override;

private:
    int fd_ = -1;
};

}  // namespace talvo::bench
