#pragma once

#include <unistd.h>

#include <string>

#include "platform/OsServices.h"
#include "platform/UniqueHandle.h"

namespace talvo::bench {

using UniqueFd = UniqueHandle<int, ::close, -1>;

// A file on the build machine, read through read(2): the benchmark's stand-in for the Windows
// file the installer reads, so the reader is timed against a real file and the page cache.
class PosixFile : public ByteSource {
public:
    explicit PosixFile(const std::string& path);

    std::size_t read(char* buffer, std::size_t size) override;

private:
    UniqueFd fd_;
};

}  // namespace talvo::bench
