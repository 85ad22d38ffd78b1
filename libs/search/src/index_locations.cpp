#include "tervane/search/index_locations.hpp"

#include "tervane/core/path_rules.hpp"

namespace tervane::search {
namespace {

constexpr std::string_view kPathRequired = "A folder path is required.";
constexpr std::string_view kOperationFailed = "The search index operation failed.";

}  // namespace

std::string index_path_key(std::string_view path) { return core::path_compare_key(path); }

std::string folder_label(std::string_view path) { return core::path_leaf_name(path); }

core::Result<IndexLocation> insert_index_location(IndexStore& store, std::string_view path, const core::Clock& clock) {
    if (path.empty()) return core::fail(core::ErrorCode::InvalidInput, kPathRequired);
    const std::string key = index_path_key(path);
    auto locked = store.lock();
    auto& db = locked.db();

    using core::sqlite::as_internal;
    TRY(auto existing,
        as_internal(db.prepare("SELECT path, label, enabled, added_at FROM locations WHERE path_key = ?1"),
                    kOperationFailed));
    TRY_VOID(as_internal(existing.bind(1, key), kOperationFailed));
    TRY(bool found, as_internal(existing.step(), kOperationFailed));
    if (found)
        return IndexLocation{existing.column_text(0), existing.column_text(1), existing.column_int64(2) != 0,
                             existing.column_int64(3)};

    IndexLocation location{std::string(path), folder_label(path), true, clock.now_epoch_ms()};
    TRY_VOID(as_internal(db.run("INSERT INTO locations (path_key, path, label, enabled, added_at) "
                                "VALUES (?1, ?2, ?3, 1, ?4)",
                                key, location.path, location.label, location.added_at_ms),
                         kOperationFailed));
    return location;
}

std::vector<GallerySource> list_gallery_sources(IndexStore& store) {
    auto locked = store.lock();
    auto select = locked.db().prepare(
        "SELECT path, label, is_default FROM gallery_sources ORDER BY is_default DESC, added_at ASC");
    if (!select) return {};
    std::vector<GallerySource> sources;
    for (;;) {
        auto row = select->step();
        if (!row) return {};
        if (!*row) break;
        sources.push_back({select->column_text(0), select->column_text(1), select->column_int64(2) != 0});
    }
    return sources;
}

void ensure_default_gallery_source(IndexStore& store, std::string_view path, const core::Clock& clock) {
    const std::string key = index_path_key(path);
    auto locked = store.lock();
    auto& db = locked.db();
    auto existing = db.query_text("SELECT path FROM gallery_sources WHERE path_key = ?1", key);
    if (!existing || existing->has_value()) return;
    (void)db.run("INSERT INTO gallery_sources (path_key, path, label, is_default, added_at) VALUES (?1, ?2, ?3, 1, ?4)",
                 key, path, folder_label(path), clock.now_epoch_ms());
}

}  // namespace tervane::search
