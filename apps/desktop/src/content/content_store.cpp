#include "content/content_store.hpp"

#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

using core::sqlite::Database;

constexpr std::string_view kContentSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS tags (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    color TEXT NOT NULL,
    builtin INTEGER NOT NULL DEFAULT 0,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS file_tags (
    identity_key TEXT NOT NULL,
    path_key TEXT NOT NULL,
    path TEXT NOT NULL,
    tag_id TEXT NOT NULL,
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (identity_key, tag_id),
    FOREIGN KEY (tag_id) REFERENCES tags(id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_file_tags_path ON file_tags(path_key);
CREATE TABLE IF NOT EXISTS file_properties (
    identity_key TEXT PRIMARY KEY,
    path_key TEXT NOT NULL,
    path TEXT NOT NULL,
    comments TEXT,
    updated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_file_props_path ON file_properties(path_key);
CREATE TABLE IF NOT EXISTS folder_customizations (
    path_key TEXT PRIMARY KEY,
    path TEXT NOT NULL,
    color TEXT,
    label TEXT,
    icon TEXT,
    updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS metadata_cache (
    path_key TEXT PRIMARY KEY,
    identity_key TEXT,
    modified_ms INTEGER,
    size INTEGER,
    metadata_json TEXT NOT NULL,
    extracted_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tag_change_log (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    created_at INTEGER NOT NULL,
    payload_json TEXT NOT NULL
);
)sql";

// Once written, later starts never seed again, so a built-in tag the user deleted stays deleted.
constexpr std::string_view kSeededKey = "builtin_tags_seeded";

// A user tag with the same id, or the same name in any letter case, keeps its built-in twin out.
void seed_builtin_tags(Database& db, std::int64_t now_ms) {
    auto seeded = db.query_text("SELECT value FROM meta WHERE key = ?1", kSeededKey);
    if (seeded && seeded->has_value()) return;
    for (std::size_t order = 0; order < kBuiltinTags.size(); ++order) {
        const auto& tag = kBuiltinTags[order];
        (void)db.run("INSERT OR IGNORE INTO tags (id, name, color, builtin, sort_order, created_at) "
                     "VALUES (?1, ?2, ?3, 1, ?4, ?5)",
                     tag.id, tag.name, tag.color, static_cast<std::int64_t>(order), now_ms);
    }
    (void)db.run("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, '1')", kSeededKey);
}

core::Result<Database> open_database(const std::filesystem::path& file, const ContentOpenOptions& options) {
    auto opened = Database::open(file, {.busy_timeout = options.busy_timeout});
    if (opened) return std::move(opened).value();
    core::log_warn(kContentTarget, kContentFallbackWarning,
                   {core::log_display("error", opened.error().text)});
    return core::sqlite::as_internal(Database::open_memory(), kContentMemoryFailure);
}

}  // namespace

core::Result<std::shared_ptr<ContentStore>> open_content_store(const std::filesystem::path& config_dir,
                                                               const ContentOpenOptions& options) {
    TRY(auto db, open_database(config_dir / kContentFileName, options));
    auto store = std::make_shared<ContentStore>(std::move(db));
    {
        auto locked = store->lock();
        // Every statement's failure is ignored: the store is used in whatever state they left it.
        (void)locked->execute("PRAGMA foreign_keys = ON;");
        (void)locked->execute(kContentSchema);
        seed_builtin_tags(locked.db(), options.clock->now_epoch_ms());
    }
    return store;
}

}  // namespace tervane::desktop
