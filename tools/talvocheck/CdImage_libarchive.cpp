/*
 * Presents a CD image as a FileTree by reading it through libarchive. The constructor goes through
 * the image's headers once and fills nodes_, a map from full path to node in which each folder
 * holds its own listing; list, inspect and identify answer from that map alone. Contents are not
 * kept: open starts a new reader and searches the image again for the one file. The volume label
 * comes from a separate opening of the image as a plain file.
 */
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <map>

#include "platform/UniqueHandle.h"
#include "tools/talvocheck/CdImage.h"
#include "tools/talvocheck/MemorySource.h"
#include "tools/talvocheck/VolumeLabel.h"

namespace talvo::check {

namespace {

using UniqueArchive = UniqueHandle<archive*, archive_read_free>;
using UniqueFile = UniqueHandle<std::FILE*, std::fclose>;

// libarchive's ISO 9660 reader, told to read no Rock Ridge: Windows reads none, so the names are
// the Joliet tree's where the image has one, else the primary tree's (upper case, the ";1"
// version and a trailing dot dropped), as Windows shows them.
UniqueArchive OpenArchive(const std::string& path, std::string* why = nullptr)
{
    UniqueArchive reader(archive_read_new());
    // libarchive accepts formats and options only before the archive is opened, so the order of
    // these calls matters. The first failure skips the rest.
    if (!reader || archive_read_support_format_iso9660(reader.get()) != ARCHIVE_OK ||
        archive_read_set_options(reader.get(), "iso9660:!rockridge") != ARCHIVE_OK ||
        archive_read_open_filename(reader.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) {
        if (why != nullptr) {
            // The text belongs to the reader, which is freed on return, so it is copied into *why
            // before that.
            const char* error = reader ? archive_error_string(reader.get()) : nullptr;
            *why = error != nullptr ? error : "no ISO 9660 volume";
        }
        return UniqueArchive();
    }
    return reader;
}

// What the image is not, and libarchive's reason.
CdImageError Unreadable(const std::string& typed, const std::string& why)
{
    return CdImageError{"\"" + typed + "\" is no CD image that can be read (" + why + ")"};
}

std::string NameOf(archive_entry* entry)
{
    // The UTF-8 form is null where the name cannot be converted; its stored form serves then.
    const char* utf8 = archive_entry_pathname_utf8(entry);
    std::string name = utf8 != nullptr ? utf8 : archive_entry_pathname(entry);
    // With a "/" left at the end, add would put an entry with an empty name into the folder.
    while (!name.empty() && name.back() == '/') {
        name.pop_back();
    }
    return name;
}

// The whole tree is read once, without the files' contents; a file is read when it is opened.
class ImageTree : public FileTree {
public:
    ImageTree(std::string path, const std::string& typed) : root_(std::move(path))
    {
        std::string why;
        const UniqueArchive reader = OpenArchive(root_, &why);
        if (!reader) {
            throw Unreadable(typed, why);
        }
        nodes_[root_] = Node{true, 0, 0, {}};
        archive_entry* entry = nullptr;
        int status = ARCHIVE_OK;
        while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
            const std::string relative = NameOf(entry);
            if (relative.empty() || relative == ".") {
                continue;
            }
            add(relative, archive_entry_filetype(entry) == AE_IFDIR,
                static_cast<std::uint64_t>(archive_entry_size(entry)));
        }
        // Any status but the end, a warning included, refuses the image, so that no tree with
        // entries left out is taken for the whole.
        if (status != ARCHIVE_EOF) {
            const char* error = archive_error_string(reader.get());
            throw Unreadable(typed, error != nullptr ? error : "a damaged directory");
        }
        for (auto& [folder, node] : nodes_) {
            std::sort(node.entries.begin(), node.entries.end(),
                      [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
        }
        UniqueFile image(std::fopen(root_.c_str(), "rb"));
        // If this second opening fails, the tree stands without a label.
        if (image) {
            label_ = ReadVolumeLabel(image.get());
        }
    }

    std::optional<std::vector<HostEntry>> list(const std::string& folder) const override
    {
        const Node* node = find(folder);
        if (node == nullptr || !node->folder) {
            return std::nullopt;
        }
        return node->entries;
    }

    HostFileInfo inspect(const std::string& path) const override
    {
        const Node* node = find(path);
        if (node == nullptr) {
            return {};
        }
        return {node->folder ? HostFileInfo::Type::Folder : HostFileInfo::Type::File, node->size};
    }

    std::optional<HostFileId> identify(const std::string& path) const override
    {
        const Node* node = find(path);
        // The image counts as one volume, 0. Node ids differ from each other, so a walk that
        // remembers them enters each folder once.
        return node != nullptr ? std::optional<HostFileId>(HostFileId{0, node->id}) : std::nullopt;
    }

    std::unique_ptr<ByteSource> open(const std::string& path) const override
    {
        const Node* node = find(path);
        if (node == nullptr || node->folder) {
            return nullptr;
        }
        // A reader only moves forward, so each call starts a new one and passes over the entries
        // before the file.
        const UniqueArchive reader = OpenArchive(root_);
        archive_entry* entry = nullptr;
        while (reader && archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
            // The path built here must equal the key that add built part by part, or a file that
            // the tree lists would not open.
            if (archive_entry_filetype(entry) == AE_IFDIR || JoinHostPath(root_, NameOf(entry)) != path) {
                continue;
            }
            std::string bytes;
            char buffer[64 * 1024];
            la_ssize_t count = 0;
            while ((count = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0) {
                bytes.append(buffer, static_cast<std::size_t>(count));
            }
            // A count below zero is a read error: the bytes so far are dropped, so that they do
            // not pass for a shorter file.
            return count < 0 ? nullptr : std::make_unique<MemorySource>(std::move(bytes));
        }
        return nullptr;
    }

    std::optional<std::string> label() const override { return label_; }
    // Keeps ScanCdNames from listing burning risks for names that are already on the image.
    bool burned() const override { return true; }

private:
    struct Node {
        bool folder = false;
        std::uint64_t size = 0;
        std::uint64_t id = 0;
        std::vector<HostEntry> entries;
    };

    const Node* find(const std::string& path) const
    {
        const auto node = nodes_.find(path);
        return node == nodes_.end() ? nullptr : &node->second;
    }

    // Adds an entry of the image and the folders above it that the image lists only later or not at all.
    void add(const std::string& relative, bool folder, std::uint64_t size)
    {
        std::string parent = root_;
        std::size_t begin = 0;
        // For "a/b/c.txt" the rounds add a and b as folders, then c.txt with its size.
        while (true) {
            const std::size_t slash = relative.find('/', begin);
            const bool last = slash == std::string::npos;
            const std::string name = relative.substr(begin, last ? std::string::npos : slash - begin);
            const std::string path = JoinHostPath(parent, name);
            const bool isFolder = !last || folder;
            // The first entry at a path stays. A folder listed after its contents is already here
            // and keeps its entries.
            if (nodes_.count(path) == 0) {
                // The right side is evaluated before the insertion, so the root has id 0, the
                // first node added gets 1, and no id comes twice.
                nodes_[path] = Node{isFolder, isFolder ? 0 : size, nodes_.size(), {}};
                // Files on a CD are read-only, as Windows shows them.
                nodes_[parent].entries.push_back({name, isFolder, !isFolder, false, false, false, isFolder ? 0 : size});
            }
            if (last) {
                return;
            }
            parent = path;
            begin = slash + 1;
        }
    }

    std::string root_;
    std::map<std::string, Node> nodes_;
    std::optional<std::string> label_;
};

}  // namespace

std::unique_ptr<FileTree> OpenCdImage(const std::string& path, const std::string& typed)
{
    return std::make_unique<ImageTree>(path, typed);
}

}  // namespace talvo::check
