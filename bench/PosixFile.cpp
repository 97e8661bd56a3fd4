/*
 * Opens a file read-only on construction and hands out its bytes through read(2), throwing
 * std::system_error with errno when either call fails.
 */
#include "bench/PosixFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace talvo::bench {

PosixFile::PosixFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
{
    if (!fd_) {
        throw std::system_error(errno, std::generic_category(), "open " + path);
    }
}

std::size_t PosixFile::read(char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(fd_.get(), buffer, size);
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        // A read interrupted by a signal before any data arrived is simply repeated.
        if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "read");
        }
    }
}

}  // namespace talvo::bench
