#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsServices.h"
#include "tools/talvocheck/Host.h"

namespace talvo::check {

// The files behind a root of the dry run: a folder of the host, or the tree that Windows reads
// from an image of a CD. Paths are the root's own path joined with names (JoinHostPath), so that
// each tree answers for the paths below the root it was given.
class FileTree {
public:
    virtual ~FileTree() = default;
    // The entries of a folder; none for one that cannot be listed.
    virtual std::optional<std::vector<HostEntry>> list(const std::string& folder) const = 0;
    virtual HostFileInfo inspect(const std::string& path) const = 0;
    virtual std::optional<HostFileId> identify(const std::string& path) const = 0;
    // The file's bytes; none when it cannot be opened.
    virtual std::unique_ptr<ByteSource> open(const std::string& path) const = 0;
    // The volume label as Windows shows it; none where the tree has no volume of its own.
    virtual std::optional<std::string> label() const { return std::nullopt; }
    // True where the names are those of a burned disc already, so that burning changes none.
    virtual bool burned() const { return false; }
};

// The host's own files.
const FileTree& HostFiles();

}  // namespace talvo::check
