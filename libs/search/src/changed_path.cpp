/*
 * Brings the index in line with a single path that changed, without walking the tree. Rows at and
 * below a path are removed in one transaction together with their full-text rows. For a file that
 * is still there, changed_entry gives the form a details hook takes, and changed_file_record joins
 * the details with a new look at the file. Only the removal touches the store; the record is
 * handed back for the caller to write.
 */
#include "tervane/search/changed_path.hpp"

#include <fcntl.h>

#include <vector>

#include "entry_info.hpp"
#include "tervane/core/json.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/index_query.hpp"

namespace tervane::search {
namespace {

namespace sql = core::sqlite;

// The rows of a path and of every key below it (`keys_below`).
constexpr std::string_view kSelectUnder =
    "SELECT id FROM files WHERE path_key = ?1 OR (path_key >= ?2 AND path_key < ?3) "
    "OR folder_key = ?1 OR (folder_key >= ?2 AND folder_key < ?3)";
// Keep this condition the same as in kSelectUnder: a row deleted here but not selected there would
// leave its full-text row behind.
constexpr std::string_view kDeleteUnder =
    "DELETE FROM files WHERE path_key = ?1 OR (path_key >= ?2 AND path_key < ?3) "
    "OR folder_key = ?1 OR (folder_key >= ?2 AND folder_key < ?3)";

core::TervaneError failed(const sql::Error& error) { return index_db_error(error); }

}  // namespace

core::Result<void> remove_index_rows_under(IndexStore& store, std::string_view path_key) {
    const std::string key(path_key);
    const auto [low, high] = keys_below(key);
    auto locked = store.lock();
    auto& db = locked.db();
    // An immediate transaction takes SQLite's write lock at once, so no other connection can
    // change the rows between the select and the delete.
    auto transaction = sql::Transaction::begin(db, sql::TransactionMode::immediate);
    if (!transaction) return core::fail(failed(transaction.error()));
    // The ids are gathered first because full-text rows are removed by id, and the files rows that
    // supply them are gone after kDeleteUnder. The inner block ends the select before the deletes
    // start.
    std::vector<std::int64_t> ids;
    {
        auto select = db.prepare(kSelectUnder);
        if (!select) return core::fail(failed(select.error()));
        if (auto bound = select->bind(1, key); !bound) return core::fail(failed(bound.error()));
        if (auto bound = select->bind(2, low); !bound) return core::fail(failed(bound.error()));
        if (auto bound = select->bind(3, high); !bound) return core::fail(failed(bound.error()));
        for (;;) {
            auto row = select->step();
            if (!row) return core::fail(failed(row.error()));
            if (!*row) break;
            ids.push_back(select->column_int64(0));
        }
    }
    for (const auto id : ids) delete_fts_row(db, id, store.fts_available());
    if (auto removed = db.run(kDeleteUnder, key, low, high); !removed) return core::fail(failed(removed.error()));
    if (auto committed = transaction->commit(); !committed) return core::fail(failed(committed.error()));
    return {};
}

// Gives nothing for text that is not JSON, for a document that is not an object, and for a mime
// key that is missing or not a string.
std::optional<std::string> metadata_mime(std::string_view metadata_json) {
    const auto parsed = core::json::parse(metadata_json);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto mime = parsed->find("mime");
    if (mime == parsed->end() || !mime->is_string()) return std::nullopt;
    return mime->get<std::string>();
}

// Gives nothing when the entry cannot be read, for example because it is already gone.
std::optional<ScanEntry> changed_entry(const std::string& path) {
    const auto info = read_entry_info(AT_FDCWD, path.c_str(), true);
    if (!info) return std::nullopt;
    return ScanEntry{path, info->file, info->device, info->inode};
}

std::optional<IndexFileRecord> changed_file_record(const std::string& path, const std::string& location_key,
                                                   IndexFileDetails details, const RootScanHooks& hooks,
                                                   bool content_indexing) {
    // The file is looked at again here, so size and times are those of this moment; an unreadable
    // path or a folder gives no record.
    const auto info = read_entry_info(AT_FDCWD, path.c_str(), true);
    if (!info || info->file.is_folder) return std::nullopt;
    IndexFileRecord record;
    record.location_key = location_key;
    record.identity_key = details.identity_key.empty() ? index_path_key(path) : std::move(details.identity_key);
    record.path = path;
    record.name = path_file_name(path);
    record.folder = path_parent_folder(path);
    record.extension = lower_extension(record.name);
    record.metadata_json = details.metadata_json.empty() ? "{}" : std::move(details.metadata_json);
    // A set outer optional is the caller's answer, even when the inner one is empty and says there
    // is no MIME type. Only an unset one leads to the JSON, so metadata_json must be in the record
    // by now.
    record.kind = kind_for_extension(
        record.name, details.mime ? std::move(*details.mime) : metadata_mime(record.metadata_json), false);
    record.size = static_cast<std::int64_t>(info->file.size);
    record.created_ms = info->file.created_ms;
    record.modified_ms = info->file.modified_ms;
    record.tags = std::move(details.tags);
    record.comment = std::move(details.comment);
    record.hidden = details.hidden;
    record.system = details.system;
    // Pipes, sockets and devices are not handed to the hook. When it returns no text the record is
    // still answered, just without content.
    if (info->is_regular && content_indexing && hooks.extract_text)
        if (auto text = hooks.extract_text(path)) {
            record.content_text = std::move(text->text);
            record.content_truncated = text->truncated;
        }
    return record;
}

}  // namespace tervane::search
