#pragma once
// The indexed folders and gallery sources kept in index.db.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/search/index_store.hpp"

namespace tervane::search {

struct IndexLocation {
    std::string path;
    std::string label;
    bool enabled = true;
    std::int64_t added_at_ms = 0;

    bool operator==(const IndexLocation&) const = default;
};

struct GallerySource {
    std::string path;
    std::string label;
    bool is_default = false;

    bool operator==(const GallerySource&) const = default;
};

// The key the index stores a path under: the host's comparison key, which never folds case
// because this host's file names are case-sensitive.
std::string index_path_key(std::string_view path);

// The label of a folder: its last name, or the whole path for a root.
std::string folder_label(std::string_view path);

// Adds a folder to `locations` unless its key is there; answers the stored location.
core::Result<IndexLocation> insert_index_location(IndexStore& store, std::string_view path, const core::Clock& clock);

// The gallery sources, default first; an empty list when the query fails.
std::vector<GallerySource> list_gallery_sources(IndexStore& store);

// Adds the folder as the default gallery source unless a source with its key exists.
void ensure_default_gallery_source(IndexStore& store, std::string_view path, const core::Clock& clock);

}  // namespace tervane::search
