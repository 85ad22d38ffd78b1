#pragma once
// The search index database (index.db): opened once per run with a health check, set aside
// and rebuilt only when it is damaged, and kept in memory for the run when it cannot be used.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::search {

inline constexpr std::string_view kIndexDatabaseName = "index.db";

namespace detail {
class ContentRowTally;
class NameTable;
class NameTableCache;
class PendingNames;
}  // namespace detail

// When searches read the index's names into memory: on a thread of their own once a search
// finds the names held stale (the program), at once in the search that finds them so (for an
// answer that does not depend on timing), or never.
enum class NameTableReading { background, at_once, never };

struct IndexOpenOptions {
    std::chrono::milliseconds busy_timeout = core::sqlite::kDefaultBusyTimeout;
    std::shared_ptr<const core::Clock> clock = core::system_clock();
    NameTableReading name_table = NameTableReading::background;
};

class IndexStore {
public:
    IndexStore(core::sqlite::Database db, std::filesystem::path path, bool rebuilt, bool fts_available,
               std::optional<core::TervaneError> unavailable, NameTableReading name_table);
    IndexStore(const IndexStore&) = delete;
    IndexStore& operator=(const IndexStore&) = delete;
    ~IndexStore();

    // The connection, held under the store's mutex while the lock lives.
    core::sqlite::GuardedDatabase::Lock lock() { return connection_.lock(); }
    const std::filesystem::path& path() const { return path_; }
    // This start set a damaged file aside and began a new index.
    bool rebuilt() const { return rebuilt_; }
    // The full-text table answers queries.
    bool fts_available() const { return fts_available_; }
    // Why this run keeps the index in memory when the file could not be used (busy, locked,
    // read-only, an I/O error); the file itself is left as it is.
    const std::optional<core::TervaneError>& unavailable() const { return unavailable_; }

    // The index's names held in memory when they are those of `db` now; under the lock.
    std::shared_ptr<const detail::NameTable> current_name_table(core::sqlite::Database& db);
    // A change of the files the connection's row hook does not see (a whole table emptied).
    void note_files_changed();
    // The count of rows with content as the connection's writes leave it; under the lock.
    detail::ContentRowTally& content_tally() { return *content_tally_; }
    // The names a first scan has read and not yet written.
    detail::PendingNames& pending_names() { return *pending_; }

    // A read-only connection of its own, opened on first use, for reads that visit every row:
    // they leave the store's lock, and with it a running scan, free. None for a database kept in
    // memory, or where it cannot be opened.
    std::optional<core::sqlite::GuardedDatabase::Lock> row_reader();

private:
    core::sqlite::GuardedDatabase connection_;
    std::filesystem::path path_;
    bool rebuilt_;
    bool fts_available_;
    std::optional<core::TervaneError> unavailable_;
    std::unique_ptr<detail::NameTableCache> names_;
    std::unique_ptr<detail::ContentRowTally> content_tally_;
    std::unique_ptr<detail::PendingNames> pending_;
    std::once_flag reader_opened_;
    std::optional<core::sqlite::GuardedDatabase> reader_;
};

inline constexpr std::string_view kIndexMemoryFailure = "in-memory index database must open";

// Opens index.db with its schema. A damaged file is set aside and a new one made; a file that
// cannot be used for another reason leaves the index in memory for this run. Fails (with
// kIndexMemoryFailure, which the caller treats as fatal) only when not even an in-memory
// database opens.
core::Result<std::shared_ptr<IndexStore>> open_index_store(const std::filesystem::path& index_path,
                                                           const IndexOpenOptions& options = {});

struct IndexRowCounts {
    std::uint64_t files = 0;
    std::uint64_t with_content = 0;
    std::uint64_t folders = 0;  // distinct folder keys

    bool operator==(const IndexRowCounts&) const = default;
};

// The three counts under one hold of the lock; a count that cannot be read is 0.
IndexRowCounts count_index_rows(IndexStore& store);
// The rows alone, for a search's scanned count: the other two read every row.
std::uint64_t count_index_files(IndexStore& store);

// For a scan into an empty files table: drops the secondary indexes that only searches and the
// watcher read, and answers whether it did (nothing when the table holds rows or the drop fails).
bool drop_secondary_indexes_if_empty(IndexStore& store);
// Makes the indexes the drop took away, over every row at once.
void build_secondary_indexes(IndexStore& store);

// Empties the files and their full-text rows and forgets every location's last scan, in one
// transaction; locations, smart folders, recent searches and gallery sources stay.
core::Result<void> clear_index_tables(IndexStore& store);

// Renames a damaged index.db to "{stem}.corrupt-{ms}.db" beside it and removes its "-wal" and
// "-shm" companions. Returns the new path, or nullopt when the file is absent or the rename fails.
std::optional<std::filesystem::path> quarantine_corrupt_index_db(const std::filesystem::path& index_path,
                                                                 const core::Clock& clock);

}  // namespace tervane::search
