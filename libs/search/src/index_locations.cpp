/*
 * Keeps the list of indexed folders in the `locations` table and works out the state of each one.
 * A folder is found by the key of its path, and `files` rows refer to it by the same key in
 * `location_key`, so lookups, counts and deletion all turn the given path into a key first.
 * Reading a location combines its stored row, an optional count of its files and a look at the
 * disk, from which the status is derived. Adding a folder and listing the folders both go through
 * that same read. Functions here take the store's lock themselves and let it go before calling
 * another one that takes it.
 */
#include "tervane/search/index_locations.hpp"

#include "tervane/core/path_key.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_query.hpp"

namespace tervane::search {
namespace {

constexpr std::string_view kPathRequired = "A folder path is required.";

// The column order is fixed by `read_location_status`, which reads these by position, 0 to 4.
constexpr std::string_view kSelectLocation =
    "SELECT path, label, enabled, last_indexed_at, last_error FROM locations WHERE path_key = ?1";
constexpr std::string_view kCountLocationFiles = "SELECT COUNT(*) FROM files WHERE location_key = ?1";

// Counting visits every row of the location: done on the store's reader where it has one, so
// that a search or a status leaves a running scan's writes free meanwhile.
core::Result<std::uint64_t> count_location_files(IndexStore& store, const std::string& key) {
    const auto count_on = [&](core::sqlite::Database& db) -> core::Result<std::uint64_t> {
        auto count = db.prepare(kCountLocationFiles);
        if (!count) return core::unexpected(index_db_error(count.error()));
        if (auto bound = count->bind(1, key); !bound) return core::unexpected(index_db_error(bound.error()));
        auto row = count->step();
        if (!row) return core::unexpected(index_db_error(row.error()));
        // The clamp comes before the cast: a negative number made unsigned would turn into a huge
        // count.
        return *row ? static_cast<std::uint64_t>(std::max<std::int64_t>(0, count->column_int64(0))) : 0;
    };
    if (auto reader = store.row_reader()) return count_on(reader->db());
    auto locked = store.lock();
    return count_on(locked.db());
}

// The `error_code` overload does not throw, so a path that cannot be examined gives false and its
// location is shown as offline.
bool is_existing_folder(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// The first test that applies decides, so the order matters: a disabled location whose folder is
// gone is offline, and a disabled one indexed earlier is disabled, not indexed.
std::string_view status_of(const IndexLocation& location) {
    if (!location.exists) return kLocationOffline;
    if (!location.enabled) return kLocationDisabled;
    if (location.last_indexed_ms) return kLocationIndexed;
    return kLocationNever;
}

core::TervaneError failed(const core::sqlite::Error& error) { return index_db_error(error); }

}  // namespace

std::string index_path_key(std::string_view path) { return core::path_key(path).text(); }

std::string folder_label(std::string_view path) { return core::path_leaf_name(path); }

// Adding a folder that is already listed changes nothing: its label, enabled flag and added time
// stay, so this does not enable a disabled location again. Either way the answer is the stored
// row, read back.
core::Result<IndexLocation> insert_index_location(IndexStore& store, std::string_view path, const core::Clock& clock) {
    // Trimmed before both the key and the stored path are made, so "  /data " and "/data" name one
    // location; a path of blanks alone is refused.
    const std::string trimmed(core::trim_blanks(path));
    if (trimmed.empty()) return core::fail(core::ErrorCode::InvalidInput, kPathRequired);
    const std::string key = index_path_key(trimmed);
    {
        auto locked = store.lock();
        auto& db = locked.db();
        auto existing = db.query_text("SELECT path FROM locations WHERE path_key = ?1", key);
        if (!existing) return core::unexpected(failed(existing.error()));
        if (!existing->has_value())
            if (auto inserted = db.run("INSERT INTO locations (path_key, path, label, enabled, added_at)\n"
                                       "                 VALUES (?1, ?2, ?3, 1, ?4)",
                                       key, trimmed, folder_label(trimmed), clock.now_epoch_ms());
                !inserted)
                return core::unexpected(failed(inserted.error()));
    }
    // The lock was let go at the end of the block above, so a deletion can come in between; the
    // empty answer is therefore handled.
    TRY(auto stored, read_location_status(store, trimmed));
    if (!stored) return core::fail(core::ErrorCode::NotFound, "The indexed location was removed meanwhile.");
    return std::move(*stored);
}

// An empty optional inside a successful result means that no location has this path; an error
// means that the database failed.
core::Result<std::optional<IndexLocation>> read_location_status(IndexStore& store, std::string_view path,
                                                                LocationFileCount file_count) {
    IndexLocation location;
    const std::string key = index_path_key(path);
    {
        // Held for the row alone: the count takes its own reader or lock, and the disk check may
        // be slow.
        auto locked = store.lock();
        auto select = locked->prepare(kSelectLocation);
        if (!select) return core::unexpected(failed(select.error()));
        if (auto bound = select->bind(1, key); !bound) return core::unexpected(failed(bound.error()));
        auto row = select->step();
        if (!row) return core::unexpected(failed(row.error()));
        if (!*row) return std::optional<IndexLocation>{};
        location.path = select->column_text(0);
        location.label = select->column_text(1);
        location.enabled = select->column_int64(2) != 0;
        if (!select->column_is_null(3)) location.last_indexed_ms = select->column_int64(3);
        location.last_error = select->column_optional_text(4);
    }
    if (file_count == LocationFileCount::counted) {
        TRY(location.file_count, count_location_files(store, key));
    }
    // Must precede `status_of`, which reads `exists`. The stored path is tested, not the spelling
    // the caller gave.
    location.exists = is_existing_folder(location.path);
    location.status = status_of(location);
    return std::optional<IndexLocation>{std::move(location)};
}

// Oldest first. A failure is not reported: the paths read up to then are returned, or none if the
// statement cannot be prepared.
std::vector<std::string> list_location_paths(IndexStore& store) {
    auto locked = store.lock();
    auto select = locked->prepare("SELECT path FROM locations ORDER BY added_at ASC");
    std::vector<std::string> paths;
    if (!select) return paths;
    for (;;) {
        auto row = select->step();
        if (!row || !*row) break;
        paths.push_back(select->column_text(0));
    }
    return paths;
}

// The paths are gathered before the first status is read. A location that is removed meanwhile or
// cannot be read is left out, and the others are still listed.
std::vector<IndexLocation> list_index_locations(IndexStore& store, LocationFileCount file_count) {
    std::vector<IndexLocation> locations;
    for (const auto& path : list_location_paths(store))
        if (auto location = read_location_status(store, path, file_count)) {
            std::optional<IndexLocation> found = std::move(location).value();
            if (found) locations.push_back(std::move(*found));
        }
    return locations;
}

// Removes the location, its files and their full-text entries in one transaction, committed last.
// A path that is not listed matches no rows and still succeeds.
core::Result<void> delete_index_location(IndexStore& store, std::string_view path) {
    const std::string key = index_path_key(path);
    auto locked = store.lock();
    auto& db = locked.db();
    auto tx = core::sqlite::Transaction::begin(db, core::sqlite::TransactionMode::deferred);
    if (!tx) return core::unexpected(failed(tx.error()));
    auto select = db.prepare("SELECT id FROM files WHERE location_key = ?1");
    if (!select) return core::unexpected(failed(select.error()));
    if (auto bound = select->bind(1, key); !bound) return core::unexpected(failed(bound.error()));
    // The ids are read to the end before anything is deleted. Full-text entries are found only by
    // file id, so they have to go while the ids are known, ahead of the `files` rows.
    std::vector<std::int64_t> ids;
    for (;;) {
        auto row = select->step();
        if (!row) return core::unexpected(failed(row.error()));
        if (!*row) break;
        ids.push_back(select->column_int64(0));
    }
    for (const auto id : ids) delete_fts_row(db, id, store.fts_available());
    if (auto files = db.run("DELETE FROM files WHERE location_key = ?1", key); !files)
        return core::unexpected(failed(files.error()));
    if (auto row = db.run("DELETE FROM locations WHERE path_key = ?1", key); !row)
        return core::unexpected(failed(row.error()));
    if (auto committed = tx->commit(); !committed) return core::unexpected(failed(committed.error()));
    return {};
}

// The outcome of the update is discarded, and a path without a row changes nothing.
void set_location_error(IndexStore& store, std::string_view path, const std::optional<std::string>& message) {
    auto locked = store.lock();
    (void)locked->run("UPDATE locations SET last_error = ?1 WHERE path_key = ?2", message, index_path_key(path));
}

// A root counts only once it is enabled and has been indexed; whether its folder exists now is not
// asked, so an offline root still counts. Both sides are compared as keys, and an empty list gives
// false.
bool path_in_enabled_roots(const std::vector<IndexLocation>& locations, std::string_view path) {
    const std::string key = index_path_key(path);
    for (const auto& location : locations)
        if (location.enabled && location.last_indexed_ms && key_within(key, index_path_key(location.path))) return true;
    return false;
}

}  // namespace tervane::search

namespace tervane::core::json {
// Explicit instantiation: the codec's members are generated here, where other translation units
// can link to them.
template struct Codec<search::IndexLocation>;
}  // namespace tervane::core::json
