/*
 * Keeps the gallery's folders as rows of the gallery_sources table, looked up by the
 * index_path_key of their path. Adding a folder and ensuring the default one both write under the
 * store's lock, let go of it and then read the list back, so the answer rests on what was stored.
 * Whether a folder exists is not stored but looked up on disk at each listing.
 */
#include "tervane/search/gallery_sources.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"

namespace tervane::search {
namespace {

bool is_folder(std::string_view path) {
    std::error_code error;
    // The error_code form makes a folder that is missing or cannot be looked at false instead of
    // an exception.
    return std::filesystem::is_directory(std::filesystem::path(path), error);
}

bool has_key(const std::vector<GallerySource>& sources, const std::string& key) {
    return std::ranges::any_of(sources,
                               [&](const GallerySource& source) { return index_path_key(source.path) == key; });
}

}  // namespace

// The default comes first, then the others from the oldest to the newest. A failed prepare gives
// an empty list, and a failed step ends it with the rows read so far.
std::vector<GallerySource> list_gallery_sources(IndexStore& store) {
    std::vector<GallerySource> sources;
    {
        auto locked = store.lock();
        auto select = locked.db().prepare(
            "SELECT path, label, is_default FROM gallery_sources ORDER BY is_default DESC, added_at ASC");
        if (!select) return {};
        for (;;) {
            auto row = select->step();
            if (!row || !*row) break;
            if (select->column_is_null(0) || select->column_is_null(1)) continue;
            sources.push_back({select->column_text(0), select->column_text(1), select->column_int64(2) != 0, false});
        }
    }
    // Looked at with the index unlocked: a folder on a slow disk must not hold up the index.
    for (auto& source : sources) source.exists = is_folder(source.path);
    return sources;
}

// A row already stored under the key is left alone, label and default flag included, so the source
// returned need not be marked as default.
GallerySource ensure_default_gallery_source(IndexStore& store, std::string_view path, const core::Clock& clock) {
    const std::string key = index_path_key(path);
    {
        // This block must end before list_gallery_sources is called, which takes the lock itself.
        auto locked = store.lock();
        auto& db = locked.db();
        auto existing = db.query_text("SELECT path FROM gallery_sources WHERE path_key = ?1", key);
        if (!existing || !existing->has_value())
            (void)db.run(
                "INSERT INTO gallery_sources (path_key, path, label, is_default, added_at) VALUES (?1, ?2, ?3, 1, ?4)",
                key, path, folder_label(path), clock.now_epoch_ms());
    }
    for (auto& source : list_gallery_sources(store))
        if (index_path_key(source.path) == key) return source;
    // Reached when the row could not be stored or read back: the insert's result is dropped, and
    // the caller still gets the folder as a default source.
    return {std::string(path), folder_label(path), true, is_folder(path)};
}

std::vector<GallerySource> gallery_sources_with_default(IndexStore& store, const std::optional<std::string>& pictures,
                                                        const core::Clock& clock) {
    auto sources = list_gallery_sources(store);
    // The pictures folder only fills an empty list: once there is a source, or when no such folder
    // is given, the list is returned as it is.
    if (!sources.empty() || !pictures) return sources;
    return {ensure_default_gallery_source(store, *pictures, clock)};
}

core::Result<void> add_gallery_source_row(IndexStore& store, std::string_view path, const core::Clock& clock) {
    const std::string_view trimmed = core::trim_blanks(path);
    if (trimmed.empty()) return core::fail(core::ErrorCode::InvalidInput, kGalleryPathRequired);
    if (!is_folder(trimmed))
        return core::fail(
            core::with_location(core::new_tervane_error(core::ErrorCode::NotFound, std::string(kGalleryFolderMissing)),
                                std::string(trimmed)));
    const std::string key = index_path_key(trimmed);
    {
        auto locked = store.lock();
        if (auto inserted = locked->run(
                "INSERT OR IGNORE INTO gallery_sources (path_key, path, label, is_default, added_at) "
                "VALUES (?1, ?2, ?3, 0, ?4)",
                key, trimmed, folder_label(trimmed), clock.now_epoch_ms());
            !inserted)
            return core::fail(index_db_error(inserted.error()));
    }
    // OR IGNORE reports no error for a row it skipped, so success is judged by the key being in
    // the list.
    if (!has_key(list_gallery_sources(store), key)) return core::fail(core::ErrorCode::Internal, kGallerySaveFailed);
    return {};
}

core::Result<void> remove_gallery_source_row(IndexStore& store, std::string_view path) {
    // Removal does not trim, and every stored key was made from a trimmed path, so a path with
    // blanks around it names no source (the key function itself would trim them away).
    if (core::trim_blanks(path) != path) return core::fail(core::ErrorCode::InvalidInput, kGalleryDefaultKept);
    auto locked = store.lock();
    if (auto deleted = locked->run("DELETE FROM gallery_sources WHERE path_key = ?1 AND is_default = 0",
                                   index_path_key(path));
        !deleted)
        return core::fail(index_db_error(deleted.error()));
    // Read in the same hold of the lock, so the count is this delete's own. Zero means either no
    // such source or the default one, and both give the same error.
    if (locked->changes() == 0) return core::fail(core::ErrorCode::InvalidInput, kGalleryDefaultKept);
    return {};
}

}  // namespace tervane::search

namespace tervane::core::json {
template struct Codec<search::GallerySource>;
}  // namespace tervane::core::json
