#pragma once

#include <optional>
#include <string>

#include "platform/OsServices.h"

namespace talvo {

// An installation that earlier CDs updated holds read-only and hidden files: their copies took the
// CD's attributes, and older installers left them so. Windows refuses to replace or to delete such
// a file, so its read-only and hidden attributes are cleared just before the change and given back
// when the change fails: a file that stays keeps its attributes.
class ProtectionLifted {
public:
    ProtectionLifted(OsServices& os, const std::string& path);
    // Gives the attributes back unless the change succeeded.
    ~ProtectionLifted();
    ProtectionLifted(const ProtectionLifted&) = delete;
    ProtectionLifted& operator=(const ProtectionLifted&) = delete;

    // The file was replaced or deleted: its old attributes went with it.
    void changeSucceeded() noexcept { lifted_.reset(); }
    // Why a change that the protection refused failed: a link's protection is never lifted, and
    // the change fails for the link rather than for the attribute.
    FileResult reasonFor(FileResult failure) const;

private:
    OsServices& os_;
    std::string path_;
    std::optional<FileProtection> lifted_;
    bool refusedAsLink_ = false;
};

// The copy and the delete of OsServices, with the target's protection lifted for them.
FileResult CopyLiftingProtection(OsServices& os, const std::string& source, const std::string& target);
FileResult DeleteLiftingProtection(OsServices& os, const std::string& path);

}  // namespace talvo
