#pragma once
// What the content store asks of the file system: the identity of an item and its portable
// streams, kept in extended attributes. Tests put in their own to fake a reused inode or a file
// system without attributes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tervane::desktop {

struct ItemStatus {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // When the file system records it: a row written before this names an earlier file that
    // had the same inode.
    std::optional<std::int64_t> birth_ms;
    bool is_directory = false;

    bool operator==(const ItemStatus&) const = default;
};

class ContentFiles {
public:
    virtual ~ContentFiles() = default;
    // Links followed; nullopt when the item cannot be read.
    virtual std::optional<ItemStatus> status(const std::string& path) const = 0;
    // The attribute's value (links followed), at most `limit` bytes; nullopt when there is none,
    // it is longer, or it cannot be read. The item itself is never opened.
    virtual std::optional<std::string> read_attribute(const std::string& path, const std::string& name,
                                                      std::size_t limit) const = 0;
    // Replaces the whole value (links followed); false when the file system refuses it.
    virtual bool write_attribute(const std::string& path, const std::string& name, std::string_view bytes) const = 0;
};

// The host's: statx and the *xattr calls.
std::shared_ptr<const ContentFiles> host_content_files();

}  // namespace tervane::desktop
