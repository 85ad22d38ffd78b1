#include "tervane/search/index_store.hpp"

#include "content_row_tally.hpp"
#include "name_table_cache.hpp"
#include "pending_names.hpp"
#include "tervane/core/log.hpp"
#include "tervane/search/fold_text.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_schema.hpp"

namespace tervane::search {
namespace {

namespace fs = std::filesystem;
using core::sqlite::Database;

constexpr std::string_view kWalPragmas = "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;";
constexpr std::string_view kForeignKeys = "PRAGMA foreign_keys = ON;";
// A scan writes into every part of a large index and a search reads across it: 64 MiB of pages
// kept in memory instead of SQLite's 2 MiB spare most of the rereading.
constexpr std::string_view kPageCache = "PRAGMA cache_size = -65536;";
// A scan commits a batch every few milliseconds, and each commit rewrites the same index pages
// into the log; copying the log into the file (with a flush to disk) after every 64 MiB of it
// rather than every 4 MiB copies each such page once where it was copied many times.
// A search reads rows and index pages all over a large file; mapping it saves a copy through a
// system call for every page that is not in the page cache.
constexpr std::string_view kMemoryMap = "PRAGMA mmap_size = 1073741824;";
constexpr std::string_view kCheckpointInterval = "PRAGMA wal_autocheckpoint = 16384;";
constexpr std::string_view kUnavailableMessage = "Search index database error.";
constexpr std::string_view kNotSetAside = "the damaged index database could not be set aside";
constexpr std::string_view kLogTarget = "tervane_search::index_store";

bool is_ok_text(std::string_view text) {
    return text.size() == 2 && (text[0] == 'o' || text[0] == 'O') && (text[1] == 'k' || text[1] == 'K');
}

enum class Health { healthy, damaged, unusable };

struct HealthReport {
    Health health = Health::healthy;
    std::optional<core::sqlite::Error> error;
};

Health classify(const core::sqlite::Error& error) { return error.is_corruption() ? Health::damaged : Health::unusable; }

// Damage means the check says so or SQLite reports a corrupt file; a lock, a read-only file or
// an I/O error only means the file cannot be used right now.
HealthReport check_health(Database& db) {
    auto check = db.query_text("PRAGMA quick_check(1)");
    if (!check) return {classify(check.error()), check.error()};
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): tested first in the same condition
    if (!check->has_value() || !is_ok_text(**check)) return {Health::damaged, std::nullopt};
    auto wal = db.execute(kWalPragmas);
    if (!wal) return {classify(wal.error()), wal.error()};
    return {};
}

core::Result<Database> open_memory() {
    auto db = Database::open_memory();
    if (!db) return core::unexpected(core::sqlite::internal_error(kIndexMemoryFailure, db.error()));
    return std::move(db).value();
}

// A statement whose failure does not stop the store: the failure is logged and the store is
// used in whatever state the statement left it. Answers whether it succeeded.
bool log_if_failed(const core::sqlite::Result<void>& result, std::string_view step, const fs::path& path) {
    if (result) return true;
    core::log_warn(kLogTarget, "index database statement failed; continuing without it",
                   {core::log_field("step", std::string(step)), core::log_display("error", result.error().text),
                    core::log_path("path", path.string())});
    return false;
}

// Gives a files table from before name_fold the column, filled from every row's name.
core::sqlite::Result<void> add_name_fold(Database& db) {
    if (db.prepare(kProbeNameFold)) return {};
    auto tx = core::sqlite::Transaction::begin(db, core::sqlite::TransactionMode::deferred);
    if (!tx) return core::unexpected(tx.error());
    TRY_VOID(db.execute(kAddNameFold));
    TRY(auto rows, db.prepare("SELECT id, name FROM files"));
    TRY(auto update, db.prepare("UPDATE files SET name_fold = ?1 WHERE id = ?2"));
    while (true) {
        TRY(bool row, rows.step());
        if (!row) break;
        TRY_VOID(update.bind_all(fold_text(rows.column_text(1)), rows.column_int64(0)));
        TRY_VOID(update.run());
        update.reset();
    }
    return tx->commit();
}

// Runs the schema on a connection. Without a working full-text table the fallback table
// stands in for it.
bool prepare_schema(Database& db, const fs::path& path) {
    bool fts_available = false;
    if (db.execute(kCreateFullTextTable)) {
        auto probe = db.prepare(kFullTextProbe);
        fts_available = probe && probe->step();
    }
    if (fts_available) log_if_failed(db.execute(kFullTextMerging), "full-text merging", path);
    log_if_failed(db.execute(kForeignKeys), "foreign keys", path);
    log_if_failed(db.execute(kPageCache), "page cache", path);
    log_if_failed(db.execute(kCheckpointInterval), "checkpoint interval", path);
    log_if_failed(db.execute(kMemoryMap), "memory map", path);
    // A files table the schema cannot take would fail the steps built on it for the same reason.
    if (log_if_failed(db.execute(kIndexSchema), "schema", path) &&
        log_if_failed(add_name_fold(db), "folded names", path))
        log_if_failed(db.execute(kSearchIndexes), "search indexes", path);
    if (!fts_available) log_if_failed(db.execute(kCreateFullTextFallback), "full-text fallback", path);
    log_if_failed(db.run("INSERT OR REPLACE INTO meta (key, value) SELECT ?1, ?2"
                         " WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key = ?1 AND value = ?2)",
                         kSchemaVersionKey, kIndexSchemaVersion),
                  "schema version", path);
    return fts_available;
}

// The choice of connection for this run, with what it had to do on the way.
class IndexOpening {
public:
    IndexOpening(const fs::path& path, const IndexOpenOptions& options)
        : path_(path), options_(options), sqlite_options_{.busy_timeout = options.busy_timeout} {}

    core::Result<Database> open() {
        auto opened = Database::open(path_, sqlite_options_);
        if (!opened) return opened.error().is_corruption() ? set_aside_and_reopen() : keep_in_memory(opened.error());
        // The check reads every page: mapped, a million-row index is checked in about 0.7 s
        // instead of 1.2 s of a read call per page. Without the map it reads them the slow way.
        (void)opened->execute(kMemoryMap);
        const auto report = check_health(*opened);
        if (report.health == Health::healthy) return std::move(opened).value();
        // The file must be closed before it is renamed or left alone.
        { Database closing = std::move(opened).value(); }
        return report.health == Health::damaged ? set_aside_and_reopen() : keep_in_memory(*report.error);
    }

    bool rebuilt() const { return rebuilt_; }
    std::optional<core::TervaneError> take_unavailable() { return std::move(unavailable_); }

private:
    core::Result<Database> set_aside_and_reopen() {
        if (!quarantine_corrupt_index_db(path_, *options_.clock)) {
            // Reopening would hand the same damaged file back; leave it untouched instead.
            auto error = core::new_tervane_error(core::ErrorCode::Internal, kUnavailableMessage);
            error.detail = std::string(kNotSetAside);
            unavailable_ = std::move(error);
            return open_memory();
        }
        rebuilt_ = true;
        auto fresh = Database::open(path_, sqlite_options_);
        if (!fresh) return open_memory();
        log_if_failed(fresh->execute(kWalPragmas), "journal mode", path_);
        return std::move(fresh).value();
    }

    core::Result<Database> keep_in_memory(const core::sqlite::Error& error) {
        unavailable_ = core::sqlite::internal_error(kUnavailableMessage, error);
        return open_memory();
    }

    const fs::path& path_;
    const IndexOpenOptions& options_;
    core::sqlite::OpenOptions sqlite_options_;
    bool rebuilt_ = false;
    std::optional<core::TervaneError> unavailable_;
};

}  // namespace

IndexStore::IndexStore(Database db, fs::path path, bool rebuilt, bool fts_available,
                       std::optional<core::TervaneError> unavailable, NameTableReading name_table)
    : connection_(std::move(db)),
      path_(std::move(path)),
      rebuilt_(rebuilt),
      fts_available_(fts_available),
      unavailable_(std::move(unavailable)) {
    auto locked = connection_.lock();
    // A database kept in memory has no file another connection could read the names from.
    if (locked->is_memory() && name_table == NameTableReading::background) name_table = NameTableReading::never;
    names_ = std::make_unique<detail::NameTableCache>(path_, name_table);
    content_tally_ = std::make_unique<detail::ContentRowTally>();
    pending_ = std::make_unique<detail::PendingNames>();
    locked->on_row_change([names = names_.get(), tally = content_tally_.get()](std::string_view table) {
        if (table != "files") return;
        names->note_change();
        tally->note_change();
    });
}

IndexStore::~IndexStore() = default;

std::shared_ptr<const detail::NameTable> IndexStore::current_name_table(Database& db) { return names_->current(db); }

void IndexStore::note_files_changed() {
    names_->note_change();
    content_tally_->note_untold_change();
}

std::optional<core::sqlite::GuardedDatabase::Lock> IndexStore::row_reader() {
    std::call_once(reader_opened_, [this] {
        if (lock()->is_memory()) return;
        auto reader = Database::open(path_, {.create = false});
        if (reader && reader->execute("PRAGMA query_only = 1")) reader_.emplace(std::move(*reader));
    });
    if (!reader_) return std::nullopt;
    return reader_->lock();
}

namespace {

// The count a statement answers; 0 when it cannot be read.
std::uint64_t count_of(Database& db, std::string_view sql) {
    auto select = db.prepare(sql);
    if (!select) return 0;
    auto row = select->step();
    if (!row || !*row) return 0;
    const std::int64_t value = select->column_int64(0);
    return value < 1 ? 0 : static_cast<std::uint64_t>(value);
}

constexpr std::string_view kCountFiles = "SELECT COUNT(*) FROM files";
constexpr std::string_view kCountWithContent = "SELECT COUNT(*) FROM files WHERE content_indexed = 1";
// The distinct folder keys in the order of the folder index, from the start or past a key.
constexpr std::string_view kFolderKeys = "SELECT folder_key FROM files ORDER BY folder_key";
constexpr std::string_view kFolderKeysAfter = "SELECT folder_key FROM files WHERE folder_key > ?1 ORDER BY folder_key";
// Rows of one folder stepped over before the rest of them are passed by a seek.
constexpr int kFolderStepsBeforeSeek = 16;

// What COUNT(DISTINCT folder_key) answers, read through the folder index: the rows of a small
// folder are stepped over and a large folder is passed by a seek, so a tree of a thousand
// folders of a thousand files is counted in about a thousand seeks instead of a step per row
// (0.2 s at a million rows, on every status). 0 when it cannot be read.
std::uint64_t count_folders(Database& db) {
    auto from_start = db.prepare(kFolderKeys);
    auto after = db.prepare(kFolderKeysAfter);
    if (!from_start || !after) return 0;
    core::sqlite::Statement* reading = &*from_start;
    std::uint64_t folders = 0;
    std::string current;
    int run = 0;
    for (;;) {
        const auto row = reading->step();
        if (!row) return 0;
        if (!*row) return folders;
        std::string key = reading->column_text(0);
        if (folders == 0 || key != current) {
            ++folders;
            current = std::move(key);
            run = 0;
            continue;
        }
        if (++run < kFolderStepsBeforeSeek) continue;
        after->reset();
        if (!after->bind(1, current)) return 0;
        reading = &*after;
        run = 0;
    }
}

// The counts of one read transaction; the count of rows with content is read unless `known`.
IndexRowCounts counts_on(Database& db, std::optional<std::uint64_t> known) {
    IndexRowCounts counts;
    counts.files = count_of(db, kCountFiles);
    counts.folders = count_folders(db);
    counts.with_content = known ? *known : count_of(db, kCountWithContent);
    return counts;
}

}  // namespace

// The count of rows with content reads every row, so it comes from the store's tally where that
// is known. The reader's snapshot is taken while the store's lock holds the writer, so the tally
// and the reader's counts see the same rows; a count read over every row sets the tally again.
IndexRowCounts count_index_rows(IndexStore& store) {
    auto reader = store.row_reader();
    if (!reader) {
        auto locked = store.lock();
        auto& db = locked.db();
        const auto snapshot = core::sqlite::Transaction::begin(db, core::sqlite::TransactionMode::deferred);
        auto& tally = store.content_tally();
        const auto known = tally.known(detail::data_version(db));
        const auto counts = counts_on(db, known);
        if (!known) tally.settle(tally.mark(), counts.with_content);
        return counts;
    }
    auto& db = reader->db();
    const auto snapshot = core::sqlite::Transaction::begin(db, core::sqlite::TransactionMode::deferred);
    std::optional<std::uint64_t> known;
    detail::ContentRowTally::Mark mark;
    {
        auto locked = store.lock();
        auto& tally = store.content_tally();
        known = tally.known(detail::data_version(locked.db()));
        mark = tally.mark();
        (void)db.query_text("SELECT 1 FROM meta LIMIT 1");  // the snapshot is taken by the first read
    }
    const auto counts = counts_on(db, known);
    if (!known) {
        auto locked = store.lock();
        store.content_tally().settle(mark, counts.with_content);
    }
    return counts;
}

std::uint64_t count_index_files(IndexStore& store) {
    if (auto reader = store.row_reader()) return count_of(reader->db(), kCountFiles);
    auto locked = store.lock();
    return count_of(locked.db(), kCountFiles);
}

bool drop_secondary_indexes_if_empty(IndexStore& store) {
    auto locked = store.lock();
    auto& db = locked.db();
    auto tx = core::sqlite::Transaction::begin(db, core::sqlite::TransactionMode::immediate);
    if (!tx) return false;
    auto any = db.query_text("SELECT 1 FROM files LIMIT 1");
    if (!any || any->has_value()) return false;
    return db.execute(kDropSecondaryIndexes) && tx->commit();
}

void build_secondary_indexes(IndexStore& store) {
    auto locked = store.lock();
    log_if_failed(locked->execute(kIndexSchema), "schema", store.path());
    log_if_failed(locked->execute(kSearchIndexes), "search indexes", store.path());
}

core::Result<void> clear_index_tables(IndexStore& store) {
    auto locked = store.lock();
    auto& db = locked.db();
    {
        auto tx = core::sqlite::Transaction::begin(db, core::sqlite::TransactionMode::deferred);
        if (!tx) return core::unexpected(index_db_error(tx.error()));
        if (store.fts_available()) (void)db.execute("DELETE FROM files_fts");
        for (const std::string_view step :
             {"DELETE FROM files", "UPDATE locations SET last_indexed_at = NULL, last_error = NULL"})
            if (auto done = db.execute(step); !done) return core::unexpected(index_db_error(done.error()));
        store.note_files_changed();
        store.pending_names().clear();
        if (auto committed = tx->commit(); !committed) return core::unexpected(index_db_error(committed.error()));
    }
    (void)db.execute("VACUUM;");
    return {};
}

core::Result<std::shared_ptr<IndexStore>> open_index_store(const fs::path& index_path,
                                                           const IndexOpenOptions& options) {
    std::error_code ignored;
    fs::create_directories(index_path.parent_path(), ignored);

    IndexOpening opening(index_path, options);
    TRY(auto connection, opening.open());
    const bool fts_available = prepare_schema(connection, index_path);
    return std::make_shared<IndexStore>(std::move(connection), index_path, opening.rebuilt(), fts_available,
                                        opening.take_unavailable(), options.name_table);
}

}  // namespace tervane::search
