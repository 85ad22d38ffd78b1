#pragma once
// The per-item records of folder listings: DirectoryItem, built from one enumerated entry, and
// DirectoryEntry, the item as the page receives it (also the record of archive listings).

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/folder_source.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/link_info.hpp"
#include "tervane/core/location.hpp"

namespace tervane::desktop {

enum class EntryKind : std::uint8_t {
    file,
    folder,
    symlink,
    junction,
    alias,
    archive,
    drive,
    share,
    cloud_placeholder,
    other,
    count,
};

struct DirectoryItem {
    std::optional<std::uint64_t> size;
    std::optional<std::int64_t> modified_ms;
    std::optional<std::int64_t> created_ms;
    std::string name;
    std::string path;
    std::optional<std::string> extension;
    bool hidden = false;
    bool read_only = false;
    bool is_symlink = false;
    EntryKind kind = EntryKind::file;

    bool operator==(const DirectoryItem&) const = default;
};

struct DirectoryEntry {
    std::string id;
    core::LocationRef location;
    std::string name;
    EntryKind kind = EntryKind::file;
    std::optional<std::uint64_t> size;
    std::optional<std::int64_t> modified_ms;
    std::optional<std::int64_t> created_ms;
    bool hidden = false;
    bool read_only = false;
    bool is_system = false;
    bool is_symlink = false;
    std::optional<std::string> mime;
    std::optional<std::string> kind_label;
    std::optional<std::string> extension;
    std::optional<std::int64_t> added_ms;
    std::optional<std::vector<std::string>> tags;
    std::optional<std::string> dimensions;
    std::optional<std::uint64_t> duration_ms;
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<std::string> comments;
    std::optional<std::string> folder_color;
    std::optional<std::string> folder_label;
    std::optional<std::uint64_t> compressed_size;
    std::optional<std::uint32_t> compression_ratio;
    std::optional<core::LinkInfo> link;

    bool operator==(const DirectoryEntry&) const = default;
};

// A file time as whole milliseconds since the Unix epoch, truncated toward zero (times before
// 1970 are negative).
std::int64_t epoch_ms_toward_zero(const std::timespec& time);

// The text after the last "." with ASCII letters lower-cased; none when nothing follows it or
// the name has no ".". A leading dot counts: ".gitignore" gives "gitignore".
std::optional<std::string> file_extension(std::string_view name);

// The folder as requested, a separator unless it already ends in one, then the name.
std::string child_path(std::string_view folder, std::string_view name);

// Hidden on this host means a name that starts with ".".
bool is_hidden_name(std::string_view name);

// The raw item of one entry, from the enumeration's own data; it opens nothing.
DirectoryItem build_directory_item(std::string_view folder, const FsEntry& entry);

// A failed folder stat or read, located at the folder; "not a directory" reads as
// NOT_A_DIRECTORY "The location is not a folder.".
core::TervaneError map_folder_read_error(const core::IoError& error, std::string_view folder);

inline constexpr std::string_view kNotAFolderMessage = "The location is not a folder.";
core::TervaneError not_a_folder_error(std::string_view folder);

// Name order: full Unicode lower-case forms compared bytewise, then the names themselves.
bool compare_names(std::string_view a, std::string_view b);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct EnumNames<desktop::EntryKind> {
    static constexpr auto names = enum_table<desktop::EntryKind, std::string_view>({
        "file",
        "folder",
        "symlink",
        "junction",
        "alias",
        "archive",
        "drive",
        "share",
        "cloud-placeholder",
        "other",
    });
};

template <>
struct Fields<desktop::DirectoryItem> {
    using T = desktop::DirectoryItem;
    static constexpr std::string_view name = "DirectoryItem";
    static constexpr auto list = std::tuple{
        field("name", &T::name, required),
        field("path", &T::path, required),
        field("kind", &T::kind, required),
        field("size", &T::size, omit_empty),
        field("modifiedMs", &T::modified_ms, omit_empty),
        field("createdMs", &T::created_ms, omit_empty),
        field("hidden", &T::hidden, required),
        field("readOnly", &T::read_only, required),
        field("isSymlink", &T::is_symlink, required),
        field("extension", &T::extension, omit_empty),
    };
};

template <>
struct Fields<desktop::DirectoryEntry> {
    using T = desktop::DirectoryEntry;
    static constexpr std::string_view name = "DirectoryEntry";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("location", &T::location, required),
        field("name", &T::name, required),
        field("kind", &T::kind, required),
        field("size", &T::size, omit_empty),
        field("modifiedMs", &T::modified_ms, omit_empty),
        field("createdMs", &T::created_ms, omit_empty),
        field("hidden", &T::hidden, required),
        field("readOnly", &T::read_only, required),
        field("isSystem", &T::is_system, required),
        field("isSymlink", &T::is_symlink, required),
        field("mime", &T::mime, omit_empty),
        field("kindLabel", &T::kind_label, omit_empty),
        field("extension", &T::extension, omit_empty),
        field("addedMs", &T::added_ms, omit_empty),
        field("tags", &T::tags, omit_empty),
        field("dimensions", &T::dimensions, omit_empty),
        field("durationMs", &T::duration_ms, omit_empty),
        field("title", &T::title, omit_empty),
        field("author", &T::author, omit_empty),
        field("artist", &T::artist, omit_empty),
        field("album", &T::album, omit_empty),
        field("comments", &T::comments, omit_empty),
        field("folderColor", &T::folder_color, omit_empty),
        field("folderLabel", &T::folder_label, omit_empty),
        field("compressedSize", &T::compressed_size, omit_empty),
        field("compressionRatio", &T::compression_ratio, omit_empty),
        field("link", &T::link, omit_empty),
    };
};

extern template struct Codec<desktop::DirectoryItem>;
extern template struct Codec<desktop::DirectoryEntry>;

}  // namespace tervane::core::json
