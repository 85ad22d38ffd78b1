/*
 * Sets or clears one comment on a list of paths, with the database as the deciding record. The
 * rows change in a single transaction under the store's lock; after that lock is released come the
 * portable streams and then the index. A database error returns before either of these is touched.
 */
#include "content/comments.hpp"

#include <limits>

#include "content/content_keys.hpp"
#include "content/portable_streams.hpp"
#include "content/tag_rules.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

using core::sqlite::Database;

core::sqlite::Result<void> write_comments(Database& db, const ContentFiles& files,
                                          const std::vector<std::string>& paths, const std::string& text,
                                          std::int64_t now_ms) {
    // One transaction spans all the paths, so an error on any of them returns before the commit.
    TRY(auto transaction, core::sqlite::Transaction::begin(db, core::sqlite::TransactionMode::immediate));
    for (const auto& path : paths) {
        const auto identity = file_identity_key(files, path);
        const auto key = content_path_key(path);
        if (text.empty()) {
            // For a file born at 5000, clearing deletes an identity row updated at 6000 but spares
            // one from 3000, unless its path matches. Without a birth time the minimum lets every
            // row of the identity match.
            const auto since = identity.birth_ms.value_or(std::numeric_limits<std::int64_t>::min());
            TRY_VOID(
                db.run("DELETE FROM file_properties "
                       "WHERE path_key = ?1 OR (identity_key = ?2 AND updated_at >= ?3)",
                       key, identity.key, since));
            continue;
        }
        // Handles a path that now holds a different file. The upsert below conflicts on the
        // identity alone, so it would leave the former file's row beside the new one.
        TRY_VOID(db.run("DELETE FROM file_properties WHERE path_key = ?1 AND identity_key <> ?2", key, identity.key));
        TRY_VOID(
            db.run("INSERT INTO file_properties (identity_key, path_key, path, comments, updated_at)\n"
                   "VALUES (?1, ?2, ?3, ?4, ?5)\n"
                   "ON CONFLICT(identity_key) DO UPDATE SET\n"
                   "path_key = excluded.path_key,\n"
                   "path = excluded.path,\n"
                   "comments = excluded.comments,\n"
                   "updated_at = excluded.updated_at",
                   identity.key, key, path, text, now_ms));
    }
    return transaction.commit();
}

}  // namespace

core::Result<std::uint64_t> set_comments(ContentStore& store, const SettingsStore& settings,
                                         const std::vector<std::string>& paths, const std::string& comments) {
    const bool portable = settings_snapshot(settings).tags.portable_sync;
    const std::string text(core::trim_blanks(comments));
    {
        auto locked = store.lock();
        if (auto written = write_comments(locked.db(), store.files(), paths, text, store.clock().now_epoch_ms());
            !written)
            return core::fail(content_db_error(written.error()));
    }
    // A stream that cannot be written is passed over: the comment is already committed, and the
    // remaining paths still get theirs.
    if (portable)
        for (const auto& path : paths) (void)write_portable_stream(store.files(), path, kCommentsStream, text);
    store.index_sync().sync_tags_to_index(paths);
    return paths.size();
}

}  // namespace tervane::desktop
