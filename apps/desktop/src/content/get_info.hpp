#pragma once
// get_file_info: what the Get Info panel shows of each item — names, kind, sizes (a folder's of
// its whole tree), times, attributes, identity, tags, comments, metadata, the portable streams'
// state, the folder's customisation and the link it is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/folder_customization.hpp"
#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "file_info/file_attributes.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/link_info.hpp"
#include "tervane/metadata/extracted_metadata.hpp"
#include "tervane/metadata/metadata_files.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/search/tag_entry.hpp"

namespace tervane::desktop {

class ContentFiles;
class ContentStore;
class SettingsStore;

inline constexpr std::size_t kFileInfoMaxPaths = 200;
inline constexpr std::string_view kGetInfoLabel = "Get Info";

struct FileIdentityText {
    std::string key;
    std::string volume_id;
    std::string file_id;

    bool operator==(const FileIdentityText&) const = default;
};

struct FileInfo {
    std::string path;
    std::string name;
    std::string kind;  // "folder", "symlink" or "file"
    std::string kind_label;
    std::optional<std::string> mime;
    std::string location;
    std::uint64_t size = 0;
    std::uint64_t size_on_disk = 0;
    std::optional<std::int64_t> created_ms;
    std::optional<std::int64_t> modified_ms;
    std::optional<std::int64_t> accessed_ms;
    std::optional<std::uint64_t> item_count;
    FileAttributes attributes;
    FileIdentityText identity;
    std::vector<search::TagEntry> tags;
    std::optional<std::string> comments;
    std::optional<metadata::ExtractedMetadata> metadata;
    bool portable_sync_enabled = false;
    bool portable_metadata_present = false;
    std::optional<FolderCustomization> folder_customization;
    std::optional<core::LinkInfo> link;
};

// What the blocking work reaches files and the content store through.
struct FileInfoSources {
    ContentStore& store;
    ops::FileSystem& file_system;
    const ContentFiles& content_files;
    const metadata::MetadataFiles& metadata_files;
};

// The first kFileInfoMaxPaths paths, in order. The first path that cannot be read fails the
// whole call with its error and location.
core::Result<std::vector<FileInfo>> file_info_for_paths(const FileInfoSources& sources,
                                                        const std::vector<std::string>& paths, bool portable_sync);

// The settings are read once, before the work goes to the blocking pool.
CommandTask<core::Result<std::vector<FileInfo>>> get_file_info(CommandContext& context, ContentStore& store,
                                                               const SettingsStore& settings,
                                                               ops::FileSystem& file_system,
                                                               std::vector<std::string> paths);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::FileIdentityText> {
    using T = desktop::FileIdentityText;
    static constexpr std::string_view name = "FileIdentity";
    static constexpr auto list = std::tuple{
        field("key", &T::key, required),
        field("volumeId", &T::volume_id, required),
        field("fileId", &T::file_id, required),
    };
};

template <>
struct Fields<desktop::FileInfo> {
    using T = desktop::FileInfo;
    static constexpr std::string_view name = "FileInfo";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("name", &T::name, required),
        field("kind", &T::kind, required),
        field("kindLabel", &T::kind_label, required),
        field("mime", &T::mime, omit_empty),
        field("location", &T::location, required),
        field("size", &T::size, required),
        field("sizeOnDisk", &T::size_on_disk, required),
        field("createdMs", &T::created_ms, omit_empty),
        field("modifiedMs", &T::modified_ms, omit_empty),
        field("accessedMs", &T::accessed_ms, omit_empty),
        field("itemCount", &T::item_count, omit_empty),
        field("attributes", &T::attributes, required),
        field("identity", &T::identity, required),
        field("tags", &T::tags, required),
        field("comments", &T::comments, omit_empty),
        field("metadata", &T::metadata, omit_empty),
        field("portableSyncEnabled", &T::portable_sync_enabled, required),
        field("portableMetadataPresent", &T::portable_metadata_present, required),
        field("folderCustomization", &T::folder_customization, omit_empty),
        field("link", &T::link, omit_empty),
    };
};

extern template struct Codec<desktop::FileIdentityText>;
extern template struct Codec<desktop::FileInfo>;

}  // namespace tervane::core::json
