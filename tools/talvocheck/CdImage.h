#pragma once

#include <memory>
#include <string>

#include "tools/talvocheck/FileTree.h"

namespace talvo::check {

// An image that cannot be checked: what is wrong, naming the path as typed.
struct CdImageError {
    std::string message;
};

// The tree that Windows reads from the CD image at `path` (an absolute host path, which is the
// tree's root): the Joliet tree where the image has one, otherwise the ISO 9660 tree, and the
// volume label. Throws CdImageError where this build reads no images or the file is none.
std::unique_ptr<FileTree> OpenCdImage(const std::string& path, const std::string& typed);

}  // namespace talvo::check
