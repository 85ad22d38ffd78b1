#pragma once
// The folders the gallery shows, kept in index.db: the built-in default (the Pictures folder)
// and the folders the user added.

#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/search/index_store.hpp"

namespace tervane::search {

inline constexpr std::string_view kGalleryPathRequired = "A gallery folder path is required.";
inline constexpr std::string_view kGalleryFolderMissing = "The folder does not exist.";
inline constexpr std::string_view kGallerySaveFailed = "Gallery folder save failed.";
// Answered too for a path that is no source at all.
inline constexpr std::string_view kGalleryDefaultKept = "The default Pictures folder cannot be removed.";

struct GallerySource {
    std::string path;
    std::string label;
    bool is_default = false;
    bool exists = false;  // the path names a folder when listed, links followed

    bool operator==(const GallerySource&) const = default;
};

// The default first, then the others oldest first; an empty list when the query fails, and a
// row that cannot be read is left out.
std::vector<GallerySource> list_gallery_sources(IndexStore& store);

// Adds the folder as the default unless a source with its key exists (which stays as it is);
// answers that source, or one built on the spot when the insert failed.
GallerySource ensure_default_gallery_source(IndexStore& store, std::string_view path, const core::Clock& clock);

// The stored sources, or only the default made for `pictures` when there are none (and none
// without a pictures folder).
std::vector<GallerySource> gallery_sources_with_default(IndexStore& store, const std::optional<std::string>& pictures,
                                                        const core::Clock& clock);

// Adds an existing folder (blanks around it trimmed); a folder already there under its key stays
// as it was.
core::Result<void> add_gallery_source_row(IndexStore& store, std::string_view path, const core::Clock& clock);

// Removes the source stored under the path's key, never the default.
core::Result<void> remove_gallery_source_row(IndexStore& store, std::string_view path);

}  // namespace tervane::search

namespace tervane::core::json {

template <>
struct Fields<search::GallerySource> {
    using T = search::GallerySource;
    static constexpr std::string_view name = "GallerySource";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("label", &T::label, required),
        field("isDefault", &T::is_default, required),
        field("exists", &T::exists, required),
    };
};
extern template struct Codec<search::GallerySource>;

}  // namespace tervane::core::json
