/*
 * Host questions that need no system call of their own: the words for what a path names, and a
 * same-file test that compares identities, not spellings.
 */
#include "tools/talvocheck/Host.h"

namespace talvo::check {

const char* HostTypeName(HostFileInfo::Type type)
{
    using Type = HostFileInfo::Type;
    switch (type) {
    case Type::Missing: return "missing";
    case Type::File: return "a file";
    case Type::Folder: return "a folder";
    case Type::Fifo: return "a FIFO";
    case Type::Device: return "a device";
    case Type::LinkLoop: return "a link that leads round to itself";
    case Type::BrokenLink: return "a link to nothing";
    case Type::Other: return "neither a file nor a folder";
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here.
    return "";
}

bool SameHostFile(const std::string& a, const std::string& b)
{
    // Two paths without an identity, such as two missing files, count as different.
    const std::optional<HostFileId> first = IdentifyHostFile(a);
    const std::optional<HostFileId> second = IdentifyHostFile(b);
    return first && second && *first == *second;
}

}  // namespace talvo::check
