/*
 * Writes the tags, assignments and comments of the content store to one JSON document, and merges
 * such a document back. Export reads the store and writes the file under the store's lock. Import
 * reads, parses and checks the document without the lock, then takes it and lets BundleImport
 * store everything in one transaction, tags before assignments before comments. A tag already
 * stored, matched by id or by name, keeps its id and name. The search index is told of the tags
 * only after a successful commit.
 */
#include "content/tag_transfer.hpp"

#include <algorithm>
#include <map>
#include <unordered_set>

#include <fmt/format.h>

#include "content/content_keys.hpp"
#include "content/tag_export_document.hpp"
#include "content/tag_rules.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::sqlite::Database;
using core::sqlite::Statement;

// A statement that cannot be prepared gives nothing; a failing step ends the list.
template <class OnRow>
void each_row(Database& db, std::string_view sql, OnRow&& on_row) {
    auto select = db.prepare(sql);
    if (!select) return;
    while (true) {
        auto row = select->step();
        if (!row || !*row) break;
        on_row(*select);
    }
}

TagExportBundle read_store(Database& db, std::int64_t now_ms) {
    TagExportBundle bundle;
    bundle.exported_at_ms = now_ms;
    // The map is in byte order of the ids already.
    for (const auto& [id, tag] : list_tags_from_store(db))
        bundle.tags.push_back({tag.id, tag.name, tag.color, tag.builtin});
    each_row(db, "SELECT identity_key, path, tag_id FROM file_tags ORDER BY path COLLATE NOCASE", [&](Statement& row) {
        bundle.assignments.push_back({row.column_text(0), row.column_text(1), row.column_text(2)});
    });
    // Rows without comment text are left out, so the document never carries an empty comment from
    // the store.
    each_row(db,
             "SELECT path, comments FROM file_properties WHERE comments IS NOT NULL AND comments <> '' ORDER BY path",
             [&](Statement& row) { bundle.comments.push_back({row.column_text(0), row.column_text(1)}); });
    return bundle;
}

core::Result<std::string> read_document(const fs::path& file) {
    auto text = core::read_regular_file(file);
    if (!text) {
        auto error = std::move(text).error();
        // A location the reader has already set is kept; the file's path only fills a gap.
        if (!error.location) error.location = file.string();
        return core::fail(std::move(error));
    }
    return std::move(text).value();
}

core::TervaneError document_error(std::string_view message, std::string detail) {
    auto error = core::new_tervane_error(core::ErrorCode::InvalidInput, message);
    error.detail = std::move(detail);
    return error;
}

// A tag's own check failure, naming the tag among the document's many.
core::Unexpected<core::TervaneError> tag_refused(core::TervaneError error, const TagDefinitionExport& tag) {
    error.detail = "tag id " + core::json::quoted_text(tag.id);
    return core::fail(std::move(error));
}

// The document's tags as create_tag would take them (trimmed name, lower-cased colour), or the
// first rule it breaks. Everything is checked before anything is written, the count first.
core::Result<std::vector<TagDefinitionExport>> checked_document(const TagExportBundle& bundle) {
    if (bundle.version != kTagExportVersion)
        return core::fail(document_error(kTagExportVersionUnknown, "version " + std::to_string(bundle.version)));
    if (bundle.tags.size() > kMaxImportedTags)
        return core::fail(document_error(kTagExportTooManyTags,
                                         fmt::format("{} tags; at most {}", bundle.tags.size(), kMaxImportedTags)));
    std::vector<TagDefinitionExport> tags;
    tags.reserve(bundle.tags.size());
    // The set holds views into bundle.tags, which stays unchanged for the whole check. Ids are
    // compared byte for byte, so two that differ in case are not a repeat.
    std::unordered_set<std::string_view> ids;
    for (const auto& tag : bundle.tags) {
        if (!ids.insert(tag.id).second)
            return core::fail(document_error(kTagExportRepeatedId, "tag id " + core::json::quoted_text(tag.id)));
        // Two tags of the same name are not refused here: import_tag finds the second by name and
        // folds it into the first.
        auto name = validate_tag_name(tag.name);
        if (!name) return tag_refused(std::move(name).error(), tag);
        auto color = validate_tag_color(tag.color);
        if (!color) return tag_refused(std::move(color).error(), tag);
        // The id is passed on untrimmed, as the document's assignments refer to it in exactly that
        // form.
        tags.push_back({tag.id, std::move(*name), std::move(*color), tag.builtin});
    }
    for (const auto& assignment : bundle.assignments)
        if (!is_taggable_path(assignment.path))
            return core::fail(document_error(kTagExportRelativePath, core::json::quoted_text(assignment.path)));
    return tags;
}

// One transaction; the tags arrive checked. The next sort order is read once and counted on, as
// reading it for each new tag scans the whole table each time.
class BundleImport {
public:
    // The database and files are borrowed and must outlive the object, and the caller must hold
    // the store's lock. An object serves one run, since the id mapping is never cleared.
    BundleImport(Database& db, const ContentFiles& files, std::int64_t now_ms)
        : db_(db), files_(files), now_ms_(now_ms) {}

    core::Result<std::uint64_t> run(const std::vector<TagDefinitionExport>& tags, const TagExportBundle& bundle) {
        // An immediate transaction takes SQLite's write lock at once, so a competing writer shows
        // up here as a busy error and not halfway through the import.
        auto transaction = core::sqlite::Transaction::begin(db_, core::sqlite::TransactionMode::immediate);
        if (!transaction) return core::fail(content_db_error(transaction.error()));
        // Read inside the transaction, where no other connection can add a tag between this read
        // and the inserts.
        next_sort_order_ = next_tag_sort_order(db_);
        // Tags go first, because import_assignment looks up their rows and the id mapping that
        // import_tag fills. A failure in any TRY from here on returns before the commit.
        for (const auto& tag : tags) TRY_VOID(import_tag(tag));
        std::uint64_t stored = 0;
        for (const auto& assignment : bundle.assignments) {
            TRY(const bool counted, import_assignment(assignment));
            stored += counted ? 1 : 0;
        }
        for (const auto& comment : bundle.comments) TRY_VOID(database(import_comment(comment)));
        TRY_VOID(database(transaction->commit()));
        return stored;
    }

private:
    // Turns a database result into the program's own error type, so that TRY_VOID can return it
    // from run.
    static core::Result<void> database(core::sqlite::Result<void> done) {
        if (!done) return core::fail(content_db_error(done.error()));
        return {};
    }

    // Merges one tag: a stored tag with the same id, or the same name in any ASCII case, is reused
    // and takes the document's colour; otherwise a new row is inserted. Names are matched because
    // the same tag may have been created separately in two stores under different ids.
    core::Result<void> import_tag(const TagDefinitionExport& tag) {
        auto found = db_.query_text("SELECT id FROM tags WHERE id = ?1 OR name = ?2 COLLATE NOCASE LIMIT 1", tag.id,
                                    tag.name);
        if (!found) return core::fail(content_db_error(found.error()));
        // The optional check does not follow the result's ->; each ** is after its test.
        // NOLINTBEGIN(bugprone-unchecked-optional-access)
        if (found->has_value()) {
            (void)db_.run("UPDATE tags SET color = ?1 WHERE id = ?2", tag.color, **found);
            // The document's assignments of this tag go to the tag it was found as.
            if (**found != tag.id) {
                // The id is redirected only if no stored tag has it. If the document's tag "b"
                // named "work" meets stored tag "a" named "Work", and no "b" is stored,
                // assignments to "b" go to "a". Were "b" stored as well, they would stay with "b".
                auto own = db_.query_text("SELECT 1 FROM tags WHERE id = ?1", tag.id);
                if (!own) return core::fail(content_db_error(own.error()));
                if (!own->has_value()) tag_for_id_.insert_or_assign(tag.id, **found);
            }
            // NOLINTEND(bugprone-unchecked-optional-access)
            return {};
        }
        auto inserted = db_.run(
            "INSERT OR IGNORE INTO tags (id, name, color, builtin, sort_order, created_at)\n"
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
            tag.id, tag.name, tag.color, tag.builtin, next_sort_order_, now_ms_);
        // The number moves on only when a row went in; after an ignored insert changes() is 0 and
        // the next new tag gets the same number.
        if (inserted && db_.changes() > 0) ++next_sort_order_;
        return {};
    }

    // Returns false, without an error, when no stored tag has the mapped id; run leaves such an
    // assignment out of its count and import_tags reports it as skipped.
    core::Result<bool> import_assignment(const TagAssignmentExport& assignment) {
        const auto mapped = tag_for_id_.find(assignment.tag_id);
        // Refers to either the map's entry or the document's string; both outlive this call.
        const std::string& tag_id = mapped == tag_for_id_.end() ? assignment.tag_id : mapped->second;
        auto exists = db_.query_text("SELECT 1 FROM tags WHERE id = ?1", tag_id);
        if (!exists) return core::fail(content_db_error(exists.error()));
        if (!exists->has_value()) return false;
        // An identity key from the document may not fit the file found here, so it is used only
        // when the path has no status to compute one from.
        const auto identity = files_.status(assignment.path) ? file_identity_key(files_, assignment.path).key
                                                             : assignment.identity_key;
        TRY_VOID(
            database(db_.run("INSERT OR REPLACE INTO file_tags\n"
                             "(identity_key, path_key, path, tag_id, updated_at)\n"
                             "VALUES (?1, ?2, ?3, ?4, ?5)",
                             identity, content_path_key(assignment.path), assignment.path, tag_id, now_ms_)));
        // An assignment that replaced an existing row counts as stored too.
        return true;
    }

    // A comment in the document has no identity key of its own, so the key is worked out from its
    // path whether or not the file exists.
    core::sqlite::Result<void> import_comment(const CommentExport& comment) {
        return db_.run(
            "INSERT OR REPLACE INTO file_properties\n"
            "(identity_key, path_key, path, comments, updated_at)\n"
            "VALUES (?1, ?2, ?3, ?4, ?5)",
            file_identity_key(files_, comment.path).key, content_path_key(comment.path), comment.path, comment.comments,
            now_ms_);
    }

    Database& db_;
    const ContentFiles& files_;
    std::int64_t now_ms_;
    // The order for the next new tag; run sets it before the first import_tag.
    std::int64_t next_sort_order_ = 1;
    // Document tag id to stored tag id, holding only ids that differ. Filled by import_tag and
    // read by import_assignment.
    std::map<std::string, std::string, std::less<>> tag_for_id_;
};

}  // namespace

core::Result<fs::path> tag_transfer_path(const core::AppDirectories& dirs, const std::optional<std::string>& path) {
    const std::string_view trimmed = path ? core::trim_blanks(*path) : std::string_view();
    // No path, an empty one and one of blanks all mean the default file.
    if (trimmed.empty()) return dirs.config / kTagExportFileName;
    return core::to_system_path(trimmed);
}

core::Result<TagTransferSummary> export_tags_to(ContentStore& store, const fs::path& file, core::FileWriter& writer) {
    // Held until the function returns, so the store stays locked during the file write as well.
    auto locked = store.lock();
    const auto bundle = read_store(locked.db(), store.clock().now_epoch_ms());
    // A folder that cannot be made makes the write fail on its own.
    if (const auto parent = file.parent_path(); !parent.empty()) (void)writer.create_directories(parent);
    TRY_VOID(core::write_file_atomically(file, write_tag_export(bundle), core::Flush::to_disk, writer));
    return TagTransferSummary{file.string(), bundle.tags.size(), bundle.assignments.size(), bundle.comments.size(), 0};
}

core::Result<TagTransferSummary> export_tags(ContentStore& store, const core::AppDirectories& dirs,
                                             const std::optional<std::string>& path) {
    TRY(const auto file, tag_transfer_path(dirs, path));
    return export_tags_to(store, file, core::local_file_writer());
}

core::Result<TagTransferSummary> import_tags(ContentStore& store, const core::AppDirectories& dirs,
                                             const std::optional<std::string>& path) {
    TRY(const auto file, tag_transfer_path(dirs, path));
    TRY(const auto text, read_document(file));
    auto bundle = read_tag_export(text);
    if (!bundle) {
        auto error = core::new_tervane_error(core::ErrorCode::InvalidInput, kTagExportNotJson);
        error.detail = bundle.error();
        return core::fail(std::move(error));
    }
    TRY(const auto tags, checked_document(*bundle));
    std::uint64_t stored = 0;
    {
        // The lock ends with this block, before the index is resynchronised. A failed run returns
        // from inside it, so the index is left alone.
        auto locked = store.lock();
        TRY(stored, BundleImport(locked.db(), store.files(), store.clock().now_epoch_ms()).run(tags, *bundle));
    }
    store.index_sync().resync_index_tags();
    // The tag count includes tags merged into stored ones. With 10 assignments, 3 of them to
    // unknown tags, the summary says 7 stored and 3 skipped; run adds at most one for each, so the
    // subtraction cannot wrap.
    return TagTransferSummary{file.string(), bundle->tags.size(), stored, bundle->comments.size(),
                              bundle->assignments.size() - stored};
}

}  // namespace tervane::desktop
