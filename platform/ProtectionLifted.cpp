/*
 * Clears a file's protection for the length of one copy or delete. The guard's constructor clears
 * and remembers it, and the destructor puts it back unless success was reported in between.
 */
#include "platform/ProtectionLifted.h"

namespace talvo {

ProtectionLifted::ProtectionLifted(OsServices& os, const std::string& path) : os_(os), path_(path)
{
    const std::optional<FileProtection> protection = os_.protectionOf(path_);
    // Remembered only when something was set and clearing it worked; otherwise the destructor has
    // nothing to give back.
    if (protection && protection->any() && os_.setProtection(path_, FileProtection{}).ok()) {
        lifted_ = protection;
    }
}

ProtectionLifted::~ProtectionLifted()
{
    if (lifted_) {
        os_.setProtection(path_, *lifted_);
    }
}

FileResult CopyLiftingProtection(OsServices& os, const std::string& source, const std::string& target)
{
    // Guards the target, not the source, and must exist before the copy starts.
    ProtectionLifted protection(os, target);
    const FileResult result = os.copyFile(source, target);
    if (result.ok()) {
        protection.changeSucceeded();
    }
    return result;
}

FileResult DeleteLiftingProtection(OsServices& os, const std::string& path)
{
    ProtectionLifted protection(os, path);
    const FileResult result = os.deleteFile(path);
    if (result.ok()) {
        protection.changeSucceeded();
    }
    // The guard's destructor runs after this and drops its own outcome, so the caller gets the
    // delete's error.
    return result;
}

}  // namespace talvo
