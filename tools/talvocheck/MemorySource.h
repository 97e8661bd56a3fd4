#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "platform/OsServices.h"

namespace talvo::check {

// Bytes already in memory, read as a file: a file of a CD image, or the script as its corrected
// copy would read. Shared, so that a text read more than once is held once.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
    explicit MemorySource(std::string bytes) : bytes_(std::make_shared<const std::string>(std::move(bytes))) {}

    std::size_t read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::min(size, bytes_->size() - at_);
        std::copy_n(bytes_->data() + at_, count, buffer);
        at_ += count;
        return count;
    }

private:
    std::shared_ptr<const std::string> bytes_;
    std::size_t at_ = 0;
};

}  // namespace talvo::check
