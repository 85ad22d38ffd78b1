#pragma once
// What a listing batch asks of the content store (tags, comments, folder customisations and
// cached metadata) and of the shell integration (link targets). The listing asks each store
// question once per batch; the owners of those stores answer through these interfaces, and a
// question that cannot be answered gives nothing, never a failure.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/folder_customization.hpp"
#include "tervane/core/link_info.hpp"

namespace tervane::desktop {

struct TagRecord {
    std::string id;
    std::string name;
    std::string color;

    bool operator==(const TagRecord&) const = default;
};

// The cached properties a listing entry copies.
struct CachedMetadata {
    std::optional<std::string> mime;
    std::optional<std::string> kind_label;
    std::optional<std::string> dimensions;
    std::optional<std::uint64_t> duration_ms;
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> artist;
    std::optional<std::string> album;

    bool operator==(const CachedMetadata&) const = default;
};

// A file a listing asks the metadata cache about. An unknown size or time is absent, never 0: a 0
// would match another version.
struct CachedFileQuery {
    std::string_view path;
    std::optional<std::uint64_t> size;
    std::optional<std::int64_t> modified_ms;
};

// Maps are keyed by the path texts as given.
class ContentLookups {
public:
    virtual ~ContentLookups() = default;
    // With `portable_import`, each file's own portable tags are taken into the store first.
    virtual std::map<std::string, std::vector<TagRecord>> tags_for_paths(std::span<const std::string> paths,
                                                                         bool portable_import) = 0;
    virtual std::map<std::string, std::string> comments_for_paths(std::span<const std::string> paths) = 0;
    virtual std::map<std::string, FolderCustomization> folder_customizations_for_paths(
        std::span<const std::string> folders) = 0;
    // One answer per file, in order: only a cache row recorded for the file's size and last-write
    // time answers; nothing is extracted.
    virtual std::vector<std::optional<CachedMetadata>> read_metadata_cache(std::span<const CachedFileQuery> files) = 0;
};

class LinkInfoReader {
public:
    virtual ~LinkInfoReader() = default;
    // The item's link information when it is a link, shortcut or launcher that can be read.
    virtual std::optional<core::LinkInfo> read_link_info(const std::string& path) = 0;
};

// Lookups that answer nothing, for listings without the stores (a state without a content store,
// the benchmark): such a listing carries no tags, comments, customisations or link targets.
ContentLookups& no_content_lookups();
LinkInfoReader& no_link_info();

}  // namespace tervane::desktop
