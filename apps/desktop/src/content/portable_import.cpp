#include "content/portable_import.hpp"

#include "content/content_keys.hpp"
#include "content/portable_streams.hpp"
#include "content/tag_rules.hpp"

namespace tervane::desktop {
namespace {

using core::sqlite::Database;

struct ImportTarget {
    const std::string& path;
    std::string path_key;
    FileIdentity identity;
    std::int64_t now_ms;
};

// The id the assignment uses, or nothing when the tag is passed over.
std::optional<std::string> known_or_created_tag(Database& db, const PortableTag& tag, std::int64_t now_ms) {
    auto known = db.query_text("SELECT id FROM tags WHERE id = ?1 OR name = ?2 COLLATE NOCASE LIMIT 1", tag.id, tag.name);
    if (known && known->has_value()) return **known;
    auto name = validate_tag_name(tag.name);
    if (!name) return std::nullopt;
    const auto color = validate_tag_color(tag.color).value_or(std::string(kFallbackTagColor));
    std::int64_t sort_order = 1;
    if (auto next = db.prepare("SELECT COALESCE(MAX(sort_order), 0) + 1 FROM tags"); next) {
        if (auto row = next->step(); row && *row) sort_order = next->column_int64(0);
    }
    if (!db.run("INSERT OR IGNORE INTO tags (id, name, color, builtin, sort_order, created_at) "
                "VALUES (?1, ?2, ?3, 0, ?4, ?5)",
                tag.id, *name, color, sort_order, now_ms))
        return std::nullopt;
    return tag.id;
}

// A row under this identity stored at another path belongs to this file unless that path still
// names the same file object (a hard link's twin) and the row is not older than the file.
bool row_follows_file(const ContentFiles& files, const ImportTarget& target, const std::string& stored_path,
                      std::int64_t updated_at) {
    if (!identity_row_is_current(target.identity, updated_at)) return true;
    return file_identity_key(files, stored_path).key != target.identity.key;
}

struct StoredAssignment {
    std::string path_key;
    std::string path;
    std::int64_t updated_at = 0;
};

std::optional<StoredAssignment> stored_assignment(Database& db, const std::string& identity_key,
                                                  const std::string& tag_id) {
    auto select = db.prepare("SELECT path_key, path, updated_at FROM file_tags WHERE identity_key = ?1 AND tag_id = ?2");
    if (!select || !select->bind_all(identity_key, tag_id)) return std::nullopt;
    auto row = select->step();
    if (!row || !*row) return std::nullopt;
    return StoredAssignment{select->column_text(0), select->column_text(1), select->column_int64(2)};
}

void assign(Database& db, const ContentFiles& files, const ImportTarget& target, const std::string& tag_id) {
    if (const auto stored = stored_assignment(db, target.identity.key, tag_id)) {
        if (stored->path_key != target.path_key && row_follows_file(files, target, stored->path, stored->updated_at))
            (void)db.run("UPDATE file_tags SET path_key = ?1, path = ?2, updated_at = ?3 "
                         "WHERE identity_key = ?4 AND tag_id = ?5",
                         target.path_key, target.path, target.now_ms, target.identity.key, tag_id);
        return;
    }
    (void)db.run("INSERT OR IGNORE INTO file_tags (identity_key, path_key, path, tag_id, updated_at) "
                 "VALUES (?1, ?2, ?3, ?4, ?5)",
                 target.identity.key, target.path_key, target.path, tag_id, target.now_ms);
}

}  // namespace

void import_portable_tags(Database& db, const ContentFiles& files, const core::Clock& clock, const std::string& path) {
    const auto text = read_portable_stream(files, path, kTagsStream);
    if (!text) return;
    const auto tags = parse_portable_tags_document(*text);
    if (tags.empty()) return;
    const ImportTarget target{path, content_path_key(path), file_identity_key(files, path), clock.now_epoch_ms()};
    for (const auto& tag : tags)
        if (auto id = known_or_created_tag(db, tag, target.now_ms)) assign(db, files, target, *id);
}

}  // namespace tervane::desktop
