/*
 * Reads and changes the rows of the tags table, together with the file_tags rows that hang on
 * them. The commands that change something run their checks and their writes under one hold of the
 * store's lock and turn database errors into core errors with content_db_error; the listing
 * instead returns what it could read. A rename or a deletion is passed to the index after the lock
 * is released, and only once the database has taken it.
 */
#include "content/tag_definitions.hpp"

#include <algorithm>

#include "content/tag_rules.hpp"
#include "tervane/core/uuid.hpp"

namespace tervane::desktop {
namespace {

using core::sqlite::Database;

// A plain cast would wrap, turning 4294967296 into 0; the clamp gives 4294967295 instead, and a
// negative count gives 0.
std::uint32_t count_of(std::int64_t value) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, UINT32_MAX));
}

// Whether a tag other than `except_id` has the name, ASCII case ignored.
core::Result<bool> name_taken(Database& db, const std::string& name, const std::string& except_id) {
    // Leaving out the tag's own id lets update_tag keep a name or change its letter case, such as
    // "work" to "Work", without clashing with itself.
    auto taken = db.query_text("SELECT id FROM tags WHERE name = ?1 COLLATE NOCASE AND id <> ?2", name, except_id);
    if (!taken) return core::fail(content_db_error(taken.error()));
    return taken->has_value();
}

// 0 when it cannot be read.
std::int64_t assignment_count(Database& db, const std::string& id) {
    auto count = db.prepare("SELECT COUNT(*) FROM file_tags WHERE tag_id = ?1");
    if (!count || !count->bind(1, id)) return 0;
    auto row = count->step();
    return row && *row ? count->column_int64(0) : 0;
}

}  // namespace

// The count is a subquery per tag, so a tag that no item carries is still listed, with 0.
std::vector<search::TagEntry> list_tags_with_counts(ContentStore& store) {
    std::vector<search::TagEntry> tags;
    auto locked = store.lock();
    auto select = locked->prepare(
        "SELECT t.id, t.name, t.color, t.builtin,\n"
        "(SELECT COUNT(*) FROM file_tags ft WHERE ft.tag_id = t.id)\n"
        "FROM tags t ORDER BY t.sort_order ASC, t.name COLLATE NOCASE ASC");
    if (!select) return tags;
    while (true) {
        auto row = select->step();
        // The end of the rows and a failed step both stop the loop; the tags read up to then are
        // returned.
        if (!row || !*row) break;
        tags.push_back({select->column_text(0), select->column_text(1), select->column_text(2),
                        select->column_int64(3) != 0, count_of(select->column_int64(4))});
    }
    return tags;
}

// Name and colour are validated before the lock is taken, and what is stored and compared is the
// validators' result, not the caller's text.
core::Result<search::TagEntry> create_tag(ContentStore& store, const std::string& name, const std::string& color) {
    TRY(auto valid_name, validate_tag_name(name));
    TRY(auto valid_color, validate_tag_color(color));
    auto locked = store.lock();
    // One write transaction from the name check to the insert: another process's tag of the
    // same name, or its sort order, cannot come between them.
    auto transaction = core::sqlite::Transaction::begin(locked.db(), core::sqlite::TransactionMode::immediate);
    if (!transaction) return core::fail(content_db_error(transaction.error()));
    // No id is "": a new tag is compared with every present one.
    TRY(const bool taken, name_taken(locked.db(), valid_name, ""));
    if (taken) return core::fail(core::ErrorCode::AlreadyExists, kTagAlreadyExists);
    const auto sort_order = next_tag_sort_order(locked.db());
    // The last two values are the builtin flag and the count: the insert below writes builtin as 0
    // too, and a new id has no assignments yet.
    search::TagEntry tag{core::new_uuid_v4(), std::move(valid_name), std::move(valid_color), false, 0};
    if (auto inserted = locked->run("INSERT INTO tags (id, name, color, builtin, sort_order, created_at)\n"
                                    "VALUES (?1, ?2, ?3, 0, ?4, ?5)",
                                    tag.id, tag.name, tag.color, sort_order, store.clock().now_epoch_ms());
        !inserted)
        return core::fail(content_db_error(inserted.error()));
    if (auto committed = transaction->commit(); !committed) return core::fail(content_db_error(committed.error()));
    return tag;
}

core::Result<search::TagEntry> update_tag(ContentStore& store, const std::string& id,
                                          const std::optional<std::string>& name,
                                          const std::optional<std::string>& color) {
    // list_tags_with_counts takes the lock itself, so the old name is fetched before the block
    // below takes it.
    std::optional<std::string> previous_name;
    for (const auto& listed : list_tags_with_counts(store))
        if (listed.id == id) previous_name = listed.name;
    search::TagEntry tag;
    {
        auto locked = store.lock();
        auto stored = locked->prepare("SELECT name, color, builtin FROM tags WHERE id = ?1");
        if (!stored) return core::fail(content_db_error(stored.error()));
        if (auto bound = stored->bind(1, id); !bound) return core::fail(content_db_error(bound.error()));
        auto row = stored->step();
        if (!row) return core::fail(content_db_error(row.error()));
        if (!*row) return core::fail(core::ErrorCode::NotFound, kTagNotFound);
        // Starts from the stored values, which the given name and colour then replace; what was
        // not given is written back unchanged.
        tag = {id, stored->column_text(0), stored->column_text(1), stored->column_int64(2) != 0, 0};
        if (name) {
            TRY(auto valid, validate_tag_name(*name));
            tag.name = std::move(valid);
        }
        if (color) {
            TRY(auto valid, validate_tag_color(*color));
            tag.color = std::move(valid);
        }
        // Runs for a change of colour alone as well, where the tag's own name is excluded by its
        // id.
        TRY(const bool taken, name_taken(locked.db(), tag.name, id));
        if (taken) return core::fail(core::ErrorCode::AlreadyExists, kTagAlreadyExists);
        if (auto updated = locked->run("UPDATE tags SET name = ?1, color = ?2 WHERE id = ?3", tag.name, tag.color, id);
            !updated)
            return core::fail(content_db_error(updated.error()));
        // The update is done by now, so a count that cannot be read shows as 0 and does not fail
        // the call.
        tag.count = count_of(assignment_count(locked.db(), id));
    }
    // The comparison is exact, unlike the one in name_taken, so a change of letter case also
    // reaches the index. An unchanged name sends nothing.
    if (previous_name && *previous_name != tag.name) store.index_sync().rename_tag_in_index(*previous_name, tag.name);
    return tag;
}

core::Result<void> delete_tag(ContentStore& store, const std::string& id) {
    {
        auto locked = store.lock();
        if (auto assignments = locked->run("DELETE FROM file_tags WHERE tag_id = ?1", id); !assignments)
            return core::fail(content_db_error(assignments.error()));
        if (auto deleted = locked->run("DELETE FROM tags WHERE id = ?1", id); !deleted)
            return core::fail(content_db_error(deleted.error()));
        // changes() speaks for the latest statement, so the delete from tags has to come last. The
        // other way round, an existing tag that no item carries would be answered as not found.
        if (locked->changes() == 0) return core::fail(core::ErrorCode::NotFound, kTagNotFound);
    }
    store.index_sync().resync_index_tags();
    return {};
}

}  // namespace tervane::desktop
