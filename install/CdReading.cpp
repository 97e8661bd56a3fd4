#include "install/CdReading.h"

#include "platform/PlatformErrors.h"

namespace talvo {

ReadOutcome ReadToEnd(OsServices& os, const std::string& path, std::optional<std::uint64_t> size,
                      std::vector<char>& buffer, const std::function<bool(std::size_t)>& afterBlock)
{
    buffer.resize(kCdReadBlock);
    std::uint64_t total = 0;
    try {
        const std::unique_ptr<ByteSource> file = os.openTextFile(path);
        for (;;) {
            const std::size_t got = file->read(buffer.data(), buffer.size());
            if (got == 0) {
                break;
            }
            total += got;
            if (!afterBlock(got)) {
                return ReadOutcome::Stopped;
            }
        }
    } catch (const InOutError&) {
        return ReadOutcome::Unreadable;
    }
    return size && total < *size ? ReadOutcome::Unreadable : ReadOutcome::Whole;
}

}  // namespace talvo
