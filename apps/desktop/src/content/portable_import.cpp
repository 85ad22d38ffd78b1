/*
 * Merges the tags found in an item's stream into the tag tables. The work has two halves:
 * `find_portable_tags` does the reading of the stream without the database, then `apply` settles
 * each tag to an id in the store and assigns that id to the file. Assignments are looked up by
 * file identity and not by path, which is how a moved file keeps its row. A tag that fails at some
 * step is dropped and the next one goes on.
 */
#include "content/portable_import.hpp"

#include "content/tag_rules.hpp"

namespace tervane::desktop {
namespace {

using core::sqlite::Database;
using core::sqlite::Statement;

std::optional<Statement> prepared(Database& db, std::string_view sql) {
    auto statement = db.prepare(sql);
    if (!statement) return std::nullopt;
    return std::move(statement).value();
}

}  // namespace

std::optional<PortableFind> find_portable_tags(const ContentFiles& files, const std::string& path) {
    const auto text = read_portable_stream(files, path, kTagsStream);
    if (!text) return std::nullopt;
    auto tags = parse_portable_tags_document(*text);
    if (tags.empty()) return std::nullopt;
    // The identity is read only once there are tags to carry.
    return PortableFind{path, content_path_key(path), file_identity_key(files, path), std::move(tags)};
}

PortableImport::PortableImport(Database& db, const ContentFiles& files, const core::Clock& clock)
    : db_(db),
      files_(files),
      clock_(clock),
      known_tag_(prepared(db, "SELECT id FROM tags WHERE id = ?1 OR name = ?2 COLLATE NOCASE LIMIT 1")),
      stored_assignment_(
          prepared(db, "SELECT path_key, path, updated_at FROM file_tags WHERE identity_key = ?1 AND tag_id = ?2")) {}

void PortableImport::apply(const PortableFind& found) {
    const std::int64_t now_ms = clock_.now_epoch_ms();
    // The id assigned may differ from the stream's: a stored tag of the same name wins and lends
    // its own id.
    for (const auto& tag : found.tags)
        if (auto id = known_or_created_tag(tag.id, tag.name, tag.color, now_ms)) assign(found, *id, now_ms);
}

std::optional<std::string> PortableImport::known_or_created_tag(const std::string& id, const std::string& name,
                                                                const std::string& color, std::int64_t now_ms) {
    if (known_tag_ && known_tag_->bind_all(id, name)) {
        auto row = known_tag_->step();
        std::optional<std::string> known;
        if (row && *row) known = known_tag_->column_text(0);
        // Reset before any write, so the read does not stay open on `tags`; the id has been copied
        // out by then.
        known_tag_->reset();
        if (known) return known;
    }
    // Only a new tag has its name checked. A bad name drops the tag, while a bad colour is merely
    // replaced by the fallback.
    auto valid_name = validate_tag_name(name);
    if (!valid_name) return std::nullopt;
    const auto valid_color = validate_tag_color(color).value_or(std::string(kFallbackTagColor));
    const std::int64_t sort_order = next_tag_sort_order(db_);
    if (!db_.run("INSERT OR IGNORE INTO tags (id, name, color, builtin, sort_order, created_at) "
                 "VALUES (?1, ?2, ?3, 0, ?4, ?5)",
                 id, *valid_name, valid_color, sort_order, now_ms))
        return std::nullopt;
    return id;
}

// A row under this identity stored at another path belongs to this file unless that path still
// names the same file object (a hard link's twin) and the row is not older than the file.
bool PortableImport::row_follows_file(const PortableFind& target, const std::string& stored_path,
                                      std::int64_t updated_at) const {
    if (!identity_row_is_current(target.identity, updated_at)) return true;
    // The stored path is examined only when the row passed the test above.
    return file_identity_key(files_, stored_path).key != target.identity.key;
}

void PortableImport::assign(const PortableFind& target, const std::string& tag_id, std::int64_t now_ms) {
    // The row's path key and path, in that order.
    std::optional<std::pair<std::string, std::string>> stored;
    std::int64_t updated_at = 0;
    if (stored_assignment_ && stored_assignment_->bind_all(target.identity.key, tag_id)) {
        if (auto row = stored_assignment_->step(); row && *row) {
            stored.emplace(stored_assignment_->column_text(0), stored_assignment_->column_text(1));
            updated_at = stored_assignment_->column_int64(2);
        }
        stored_assignment_->reset();
    }
    if (stored) {
        // Say the row holds /a/x and the file is now found at /b/x. If /a/x has another identity,
        // the row moves to /b/x; if /a/x is a hard link to the same file and the row is current,
        // it stays. An equal path key needs no write.
        if (stored->first != target.path_key && row_follows_file(target, stored->second, updated_at))
            (void)db_.run(
                "UPDATE file_tags SET path_key = ?1, path = ?2, updated_at = ?3 "
                "WHERE identity_key = ?4 AND tag_id = ?5",
                target.path_key, target.path, now_ms, target.identity.key, tag_id);
        // An existing row ends the work whether or not it was moved, so no second row is attempted
        // for this identity and tag.
        return;
    }
    (void)db_.run(
        "INSERT OR IGNORE INTO file_tags (identity_key, path_key, path, tag_id, updated_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5)",
        target.identity.key, target.path_key, target.path, tag_id, now_ms);
}

}  // namespace tervane::desktop
