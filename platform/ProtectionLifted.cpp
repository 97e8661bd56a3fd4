#include "platform/ProtectionLifted.h"

namespace talvo {

ProtectionLifted::ProtectionLifted(OsServices& os, const std::string& path) : os_(os), path_(path)
{
    const std::optional<FileProtection> protection = os_.protectionOf(path_);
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

}  // namespace talvo
