/*
 * Replaces or deletes files that may be read-only or hidden. Both functions put a guard on the
 * path, try the change and report success to it. Otherwise its destructor restores the attributes
 * on return.
 */
#include "platform/ProtectionLifted.h"

#include "platform/PlatformErrors.h"

namespace talvo {

ProtectionLifted::ProtectionLifted(OsServices& os, const std::string& path) : os_(os), path_(path)
{
    const std::optional<FileProtection> protection = os_.protectionOf(path_);
    if (protection && protection->any()) {
        const FileResult lifted = os_.setProtection(path_, FileProtection{});
        if (lifted.ok()) {
            // Kept only after a successful clear, so the destructor never sets attributes that
            // were not cleared here.
            lifted_ = protection;
        }
        refusedAsLink_ = lifted.error == kErrorIsLink;
    }
}

FileResult ProtectionLifted::reasonFor(FileResult failure) const
{
    // For a protected link, access denied (5) becomes 4395; success passes unchanged.
    return refusedAsLink_ && !failure.ok() ? FileResult{kErrorIsLink} : failure;
}

ProtectionLifted::~ProtectionLifted()
{
    if (lifted_) {
        os_.setProtection(path_, *lifted_);
    }
}

FileResult CopyLiftingProtection(OsServices& os, const std::string& source, const std::string& target)
{
    ProtectionLifted protection(os, target);
    const FileResult result = os.copyFile(source, target);
    if (result.ok()) {
        // Without this, the destructor would put the old file's attributes on the new copy.
        protection.changeSucceeded();
    }
    return protection.reasonFor(result);
}

FileResult DeleteLiftingProtection(OsServices& os, const std::string& path)
{
    ProtectionLifted protection(os, path);
    const FileResult result = os.deleteFile(path);
    if (result.ok()) {
        protection.changeSucceeded();
    }
    return protection.reasonFor(result);
}

}  // namespace talvo
