#include "tervane/search/index_file_record.hpp"

#include <cerrno>

#include "content_row_tally.hpp"
#include "pending_names.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/search/fold_text.hpp"
#include "tervane/search/index_locations.hpp"

namespace tervane::search {
namespace {

namespace sql = core::sqlite;

constexpr std::string_view kOperationFailed = "The search index operation failed.";

constexpr std::string_view kSelectId = "SELECT id, content_indexed FROM files WHERE path_key = ?1";
constexpr std::string_view kUpdate =
    "UPDATE files SET location_key = ?1, identity_key = ?2, path = ?3, name = ?4, folder = ?5,\n"
    "    folder_key = ?6, kind = ?7, extension = ?8, size = ?9, created_ms = ?10, modified_ms = ?11,\n"
    "    metadata_json = ?12, tags_json = ?13, comment = ?14, hidden = ?15, system = ?16,\n"
    "    indexed_at = ?17, content_indexed = ?18, content_truncated = ?19, content_text = ?20,\n"
    "    name_fold = ?21\n"
    "WHERE id = ?22";
constexpr std::string_view kInsert =
    "INSERT INTO files (location_key, identity_key, path, path_key, name, folder, folder_key, kind,\n"
    "    extension, size, created_ms, modified_ms, metadata_json, tags_json, comment, hidden, system,\n"
    "    indexed_at, content_indexed, content_truncated, content_text, name_fold)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22)";
constexpr std::string_view kSelectFullTextSource =
    "SELECT name, folder, tags_json, comment, content_text FROM files WHERE id = ?1";
constexpr std::string_view kDeleteFullText = "DELETE FROM files_fts WHERE rowid = ?1";
constexpr std::string_view kInsertFullText =
    "INSERT INTO files_fts (rowid, name, folder, tags, comment, content) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

std::string tags_json_text(const std::vector<std::string>& tags) { return core::json::to_compact(tags); }

// The writer runs the same few statements for every record of a scan; preparing them once per
// connection instead of once per record is most of a batch's cost.
template <class... Args>
sql::Result<void> run_cached(sql::Database& db, std::string_view text, const Args&... args) {
    TRY(auto statement, db.prepare_cached(text));
    TRY_VOID(statement->bind_all(args...));
    return statement->run();
}

template <class T>
core::Result<T> checked(sql::Result<T> result) {
    if (!result) return core::unexpected(index_db_error(result.error()));
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(result).value();
}

// A row whose four text columns are all present.
bool has_text_row(sql::Statement& statement) {
    auto row = statement.step();
    if (!row || !*row) return false;
    for (int column = 0; column < 4; ++column)
        if (statement.column_is_null(column)) return false;
    return true;
}

// Replaces the full-text entry of a row with the folded texts of its columns (the name comes
// folded); failures leave it missing or stale until the next write.
void write_fts_entry(sql::Database& db, std::int64_t id, bool replace, std::string_view name_fold,
                     std::string_view folder, std::string_view tags_json, std::string_view comment,
                     const std::optional<std::string>& content) {
    std::string tags;
    if (tags_json != "[]")
        for (const auto& tag : parse_tags_json(tags_json).value_or(std::vector<std::string>{})) {
            if (!tags.empty()) tags.push_back(' ');
            tags += fold_text(tag);
        }
    if (replace) (void)run_cached(db, kDeleteFullText, id);
    (void)run_cached(db, kInsertFullText, id, name_fold, fold_text(folder), tags, fold_text(comment),
                     content ? fold_text(*content) : std::string());
}

}  // namespace

core::TervaneError index_db_error(const sql::Error& error) {
    // A full disk is the user's to mend, and is said so, not taken for a fault of the index.
    if (error.is_disk_full()) return core::with_code(core::error_from_errno(ENOSPC), error.text);
    return sql::internal_error(kOperationFailed, error);
}

namespace {

// A row written, and how it moved the count of rows with content.
struct UpsertedRow {
    std::int64_t id = 0;
    std::int64_t content_delta = 0;
};

core::Result<UpsertedRow> upsert_row(sql::Database& db, const IndexFileRecord& r, bool fts_available,
                                     const core::Clock& clock) {
    const std::string path_key = index_path_key(r.path);
    const std::string folder_key = index_path_key(r.folder);
    const std::string tags_json = tags_json_text(r.tags);
    std::optional<std::int64_t> id;
    bool had_content = false;
    {
        TRY(auto lookup, checked(db.prepare_cached(kSelectId)));
        TRY_VOID(checked(lookup->bind(1, path_key)));
        TRY(bool existing, checked(lookup->step()));
        if (existing) {
            id = lookup->column_int64(0);
            had_content = lookup->column_int64(1) != 0;
        }
    }
    const std::int64_t indexed_at = clock.now_epoch_ms();
    const bool content_indexed = r.content_text.has_value();
    // Searches order by it through an index, so it is kept beside the name it folds.
    const std::string name_fold = fold_text(r.name);
    std::int64_t row_id = 0;
    if (id) {
        TRY_VOID(checked(run_cached(db, kUpdate, r.location_key, r.identity_key, r.path, r.name, r.folder, folder_key,
                                    r.kind, r.extension, r.size, r.created_ms, r.modified_ms, r.metadata_json,
                                    tags_json, r.comment, r.hidden, r.system, indexed_at, content_indexed,
                                    r.content_truncated, r.content_text, name_fold, *id)));
        row_id = *id;
    } else {
        TRY_VOID(checked(run_cached(db, kInsert, r.location_key, r.identity_key, r.path, path_key, r.name, r.folder,
                                    folder_key, r.kind, r.extension, r.size, r.created_ms, r.modified_ms,
                                    r.metadata_json, tags_json, r.comment, r.hidden, r.system, indexed_at,
                                    content_indexed, r.content_truncated, r.content_text, name_fold)));
        row_id = db.last_insert_rowid();
    }
    // The entry is made from the values just written, which reading the row back would give
    // again; a new id has never had an entry (ids are not reused), so there is none to delete.
    if (fts_available)
        write_fts_entry(db, row_id, id.has_value(), name_fold, r.folder, tags_json, r.comment, r.content_text);
    return UpsertedRow{row_id, static_cast<std::int64_t>(content_indexed) - static_cast<std::int64_t>(had_content)};
}

}  // namespace

core::Result<std::int64_t> upsert_index_file(sql::Database& db, const IndexFileRecord& r, bool fts_available,
                                             const core::Clock& clock) {
    TRY(auto row, upsert_row(db, r, fts_available, clock));
    return row.id;
}

namespace {

// The batch's changes of the content count reach the store's tally when it commits; a batch
// that fails leaves the count unknown.
class TalliedBatch {
public:
    explicit TalliedBatch(detail::ContentRowTally& tally) : tally_(tally) { tally_.begin_batch(); }
    TalliedBatch(const TalliedBatch&) = delete;
    TalliedBatch& operator=(const TalliedBatch&) = delete;
    ~TalliedBatch() { tally_.end_batch(committed_); }
    void add(std::int64_t delta) { tally_.add(delta); }
    void committed() { committed_ = true; }

private:
    detail::ContentRowTally& tally_;
    bool committed_ = false;
};

}  // namespace

core::Result<std::size_t> write_index_batch(IndexStore& store, const std::vector<IndexFileRecord>& records,
                                            const core::Clock& clock) {
    auto locked = store.lock();
    TRY(auto transaction, checked(sql::Transaction::begin(locked.db(), sql::TransactionMode::deferred)));
    TalliedBatch tallied(store.content_tally());
    for (const auto& record : records) {
        TRY(auto row, upsert_row(locked.db(), record, store.fts_available(), clock));
        tallied.add(row.content_delta);
    }
    TRY_VOID(checked(transaction.commit()));
    tallied.committed();
    store.pending_names().written(records);
    return records.size();
}

void refresh_fts_row(sql::Database& db, std::int64_t id, bool fts_available) {
    if (!fts_available) return;
    auto source = db.prepare_cached(kSelectFullTextSource);
    const bool readable = source && (*source)->bind(1, id) && has_text_row(**source);
    if (!readable) {
        delete_fts_row(db, id, true);
        return;
    }
    auto& row = **source;
    write_fts_entry(db, id, true, fold_text(row.column_text(0)), row.column_text(1), row.column_text(2),
                    row.column_text(3), row.column_optional_text(4));
}

void delete_fts_row(sql::Database& db, std::int64_t id, bool fts_available) {
    if (fts_available) (void)run_cached(db, kDeleteFullText, id);
}

core::Result<std::vector<std::string>> parse_tags_json(std::string_view text) {
    auto tree = core::json::parse(text);
    if (!tree) return core::fail(core::ErrorCode::InvalidInput, tree.error().text());
    if (!tree->is_array()) return core::fail(core::ErrorCode::InvalidInput, "expected an array of strings");
    std::vector<std::string> tags;
    for (const auto& item : *tree) {
        if (!item.is_string()) return core::fail(core::ErrorCode::InvalidInput, "expected an array of strings");
        tags.push_back(item.get<std::string>());
    }
    return tags;
}

}  // namespace tervane::search
