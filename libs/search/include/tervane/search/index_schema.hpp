#pragma once
// The tables of index.db, as every start creates them when they are missing.

#include <string_view>

namespace tervane::search {

inline constexpr std::string_view kIndexSchemaVersion = "1";
inline constexpr std::string_view kSchemaVersionKey = "schema_version";
inline constexpr std::string_view kLocationsInitializedKey = "locations_initialized";

// Created before the other tables; a trigram tokenizer lets any substring of three or more
// characters match. Nothing ranks the matches, so the sizes of the columns that ranking reads
// are not kept (a write less per row).
inline constexpr std::string_view kCreateFullTextTable =
    "CREATE VIRTUAL TABLE IF NOT EXISTS files_fts USING fts5("
    "name, folder, tags, comment, content, tokenize='trigram', columnsize=0)";

// Every committed batch adds a small segment to the full-text index, and segments are merged as
// they gather: merging sixteen at a time instead of four rewrites each entry about half as often
// during a large scan, for a few more segments to look through per search. The values are kept in
// the file, so a start that finds them there writes nothing.
inline constexpr std::string_view kFullTextMerging =
    "INSERT INTO files_fts(files_fts, rank) SELECT 'automerge', 16"
    " WHERE NOT EXISTS (SELECT 1 FROM files_fts_config WHERE k = 'automerge' AND v = 16);"
    "INSERT INTO files_fts(files_fts, rank) SELECT 'crisismerge', 64"
    " WHERE NOT EXISTS (SELECT 1 FROM files_fts_config WHERE k = 'crisismerge' AND v = 64);";

// Answers only when the full-text table really works, not merely exists.
inline constexpr std::string_view kFullTextProbe = "SELECT COUNT(*) FROM files_fts WHERE files_fts MATCH '\"probe\"'";

// Stands in for the full-text table when FTS5 cannot be used.
inline constexpr std::string_view kCreateFullTextFallback =
    "CREATE TABLE IF NOT EXISTS files_fts_fallback (file_id INTEGER PRIMARY KEY)";

inline constexpr std::string_view kIndexSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS locations (
    path_key TEXT PRIMARY KEY,
    path TEXT NOT NULL,
    label TEXT NOT NULL,
    enabled INTEGER NOT NULL DEFAULT 1,
    added_at INTEGER NOT NULL,
    last_indexed_at INTEGER,
    last_error TEXT
);
CREATE TABLE IF NOT EXISTS files (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    location_key TEXT NOT NULL DEFAULT '',
    identity_key TEXT NOT NULL,
    path TEXT NOT NULL,
    path_key TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    folder TEXT NOT NULL,
    folder_key TEXT NOT NULL,
    kind TEXT NOT NULL,
    extension TEXT NOT NULL DEFAULT '',
    size INTEGER NOT NULL DEFAULT 0,
    created_ms INTEGER,
    modified_ms INTEGER,
    metadata_json TEXT NOT NULL DEFAULT '{}',
    tags_json TEXT NOT NULL DEFAULT '[]',
    comment TEXT NOT NULL DEFAULT '',
    hidden INTEGER NOT NULL DEFAULT 0,
    system INTEGER NOT NULL DEFAULT 0,
    indexed_at INTEGER NOT NULL,
    content_indexed INTEGER NOT NULL DEFAULT 0,
    content_truncated INTEGER NOT NULL DEFAULT 0,
    content_text TEXT,
    name_fold TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_files_location ON files(location_key);
CREATE INDEX IF NOT EXISTS idx_files_folder_key ON files(folder_key);
CREATE INDEX IF NOT EXISTS idx_files_identity ON files(identity_key);
CREATE INDEX IF NOT EXISTS idx_files_kind ON files(kind);
CREATE TABLE IF NOT EXISTS smart_folders (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    icon TEXT,
    color TEXT,
    query TEXT NOT NULL,
    scopes_json TEXT NOT NULL DEFAULT '[]',
    match_mode TEXT NOT NULL DEFAULT 'all',
    view_mode TEXT,
    sort_key TEXT,
    sort_dir TEXT,
    group_by TEXT,
    pinned INTEGER NOT NULL DEFAULT 0,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS recent_searches (
    query_key TEXT PRIMARY KEY,
    query TEXT NOT NULL,
    searched_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS gallery_sources (
    path_key TEXT PRIMARY KEY,
    path TEXT NOT NULL,
    label TEXT NOT NULL,
    is_default INTEGER NOT NULL DEFAULT 0,
    added_at INTEGER NOT NULL
);
)sql";

// The secondary indexes only searches and the watcher read. A scan into an empty files table
// writes each row into them at a place of its own, which costs a million-row scan about a fifth
// of its time; built over every row at once afterwards they cost about a quarter of that.
// Running the schema again makes them anew.
inline constexpr std::string_view kDropSecondaryIndexes =
    "DROP INDEX IF EXISTS idx_files_identity; DROP INDEX IF EXISTS idx_files_kind;"
    " DROP INDEX IF EXISTS idx_files_name_fold; DROP INDEX IF EXISTS idx_files_extension;";

// A files table made before name_fold existed gains it; the opening fills it in.
inline constexpr std::string_view kProbeNameFold = "SELECT name_fold FROM files LIMIT 0";
inline constexpr std::string_view kAddNameFold = "ALTER TABLE files ADD COLUMN name_fold TEXT NOT NULL DEFAULT ''";

// What lets a search count and order its matches without reading them: the folded name in
// order, the lower-cased extension, and the few rows that are hidden or system (partial, so a
// normal row costs them nothing). Made after name_fold is known to exist.
inline constexpr std::string_view kSearchIndexes = R"sql(
CREATE INDEX IF NOT EXISTS idx_files_name_fold ON files(name_fold);
CREATE INDEX IF NOT EXISTS idx_files_extension ON files(lower(extension));
CREATE INDEX IF NOT EXISTS idx_files_hidden ON files(id) WHERE hidden <> 0;
CREATE INDEX IF NOT EXISTS idx_files_system ON files(id) WHERE system <> 0;
)sql";

}  // namespace tervane::search
