#pragma once
// One files row of index.db before it is written, its writers, its full-text entry, and the
// naming and kind rules that indexed and live rows share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/search/index_store.hpp"

namespace tervane::search {

struct IndexFileRecord {
    std::string location_key;
    std::string identity_key;
    std::string path;
    std::string name;
    std::string folder;
    std::string kind;
    std::string extension;
    std::int64_t size = 0;
    std::optional<std::int64_t> created_ms;
    std::optional<std::int64_t> modified_ms;
    std::string metadata_json = "{}";
    std::vector<std::string> tags;
    std::string comment;
    bool hidden = false;
    bool system = false;
    bool content_truncated = false;
    std::optional<std::string> content_text;
};

// The INTERNAL error of every failed index database call, with the database's text as detail.
core::TervaneError index_db_error(const core::sqlite::Error& error);

// Inserts the record or rewrites the row of its path key (keeping its id), then refreshes its
// full-text entry. The caller holds the store's lock. Answers the row id.
core::Result<std::int64_t> upsert_index_file(core::sqlite::Database& db, const IndexFileRecord& record,
                                             bool fts_available, const core::Clock& clock);

// Writes every record in one transaction under one hold of the lock; all or nothing.
core::Result<std::size_t> write_index_batch(IndexStore& store, const std::vector<IndexFileRecord>& records,
                                            const core::Clock& clock);

// Rebuilds the full-text entry of one row from its columns; a row that cannot be read loses it.
// Failures are swallowed: the next write repairs the entry.
void refresh_fts_row(core::sqlite::Database& db, std::int64_t id, bool fts_available);
void delete_fts_row(core::sqlite::Database& db, std::int64_t id, bool fts_available);

// One JSON array of strings, blanks allowed around it.
core::Result<std::vector<std::string>> parse_tags_json(std::string_view text);

// One of folder, image, audio, video, document, archive, code, text, font, executable, other:
// by the extension table first, then by the MIME type's family.
std::string kind_for_extension(std::string_view name, const std::optional<std::string>& mime, bool is_folder);

// The lower-cased extension of a file name ("" for none, a leading-dot name, or one past 16 bytes).
std::string lower_extension(std::string_view name);

std::string path_file_name(std::string_view path, core::PathDialect dialect = core::kHostPathDialect);

// The containing folder, joined with the dialect's separator ("C:" gives "C:\", "/x" gives "/").
std::string path_parent_folder(std::string_view path, core::PathDialect dialect = core::kHostPathDialect);

}  // namespace tervane::search
