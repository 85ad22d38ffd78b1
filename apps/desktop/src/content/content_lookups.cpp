#include "content/content_lookups.hpp"

#include <algorithm>
#include <unordered_map>

#include "content/content_keys.hpp"
#include "content/key_batches.hpp"
#include "content/portable_import.hpp"
#include "content/tag_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

// Every path of a key, in the order given; the keys in first-seen order.
struct KeyGroups {
    std::vector<std::string> keys;
    std::unordered_map<std::string, std::vector<const std::string*>> paths;
};

KeyGroups group_by_key(const std::vector<std::string>& paths) {
    KeyGroups groups;
    for (const auto& path : paths) {
        auto key = content_path_key(path);
        auto [slot, added] = groups.paths.try_emplace(key);
        if (added) groups.keys.push_back(std::move(key));
        slot->second.push_back(&path);
    }
    return groups;
}

void sort_by_lowered_name(std::vector<search::TagEntry>& tags) {
    std::vector<std::pair<std::string, search::TagEntry>> keyed;
    keyed.reserve(tags.size());
    for (auto& tag : tags) keyed.emplace_back(core::to_lower_full(tag.name), std::move(tag));
    std::ranges::stable_sort(keyed, {}, &std::pair<std::string, search::TagEntry>::first);
    tags.clear();
    for (auto& [lowered, tag] : keyed) tags.push_back(std::move(tag));
}

// A table without rows answers every key with nothing; the batch's key query, for which SQLite
// first builds an index of the keys, is skipped then. Most stores hold no tags or comments, and
// a listing asks for both for every batch.
bool has_rows(core::sqlite::Database& db, std::string_view exists_query) {
    auto statement = db.prepare_cached(exists_query);
    if (!statement) return true;
    const auto row = (*statement)->step();
    return !row || !*row || (*statement)->column_int64(0) != 0;
}

// The streams are read with no lock held: on a network share each is a round trip, and tagging,
// Get Info and other windows' listings would wait behind them. What they hold is applied in one
// short transaction, and only when a stream named a tag. Each statement on its own would take
// and drop the file lock and wait for the disk; a failed begin or commit leaves them to stand by
// themselves. The write lock is taken at the begin: a read lock raised to a write lock later is
// refused at once, without waiting, when another process writes.
void import_portable_tags(ContentStore& store, const std::vector<std::string>& paths) {
    std::vector<PortableFind> found;
    for (const auto& path : paths)
        if (auto tags = find_portable_tags(store.files(), path)) found.push_back(std::move(*tags));
    if (found.empty()) return;
    auto locked = store.lock();
    auto batch = core::sqlite::Transaction::begin(locked.db(), core::sqlite::TransactionMode::immediate);
    PortableImport import(locked.db(), store.files(), store.clock());
    for (const auto& item : found) import.apply(item);
    if (batch) (void)batch->commit();
}

}  // namespace

PathTags tags_for_paths(ContentStore& store, const std::vector<std::string>& paths, bool import_portable) {
    PathTags result;
    if (paths.empty()) return result;
    using core::sqlite::TransactionMode;
    if (import_portable) import_portable_tags(store, paths);
    auto locked = store.lock();
    // One read transaction for the batch's queries.
    auto batch = core::sqlite::Transaction::begin(locked.db(), TransactionMode::deferred);
    if (!has_rows(locked.db(), "SELECT EXISTS (SELECT 1 FROM file_tags)")) {
        if (batch) (void)batch->commit();
        return result;
    }
    const auto groups = group_by_key(paths);
    const auto definitions = list_tags_from_store(locked.db());
    query_key_batches(
        locked.db(), "SELECT path_key, tag_id FROM file_tags WHERE path_key IN (", ")", groups.keys,
        [&](core::sqlite::Statement& row) {
            const auto definition = definitions.find(row.column_text(1));
            if (definition == definitions.end()) return;
            const auto group = groups.paths.find(row.column_text(0));
            if (group == groups.paths.end()) return;
            for (const auto* path : group->second) {
                auto& list = result[*path];
                if (std::ranges::none_of(list, [&](const search::TagEntry& t) { return t.id == definition->first; }))
                    list.push_back(definition->second);
            }
        });
    if (batch) (void)batch->commit();
    for (auto& [path, tags] : result) sort_by_lowered_name(tags);
    return result;
}

std::map<std::string, std::string> comments_for_paths(ContentStore& store, const std::vector<std::string>& paths) {
    std::map<std::string, std::string> result;
    if (paths.empty()) return result;
    auto locked = store.lock();
    if (!has_rows(locked.db(), "SELECT EXISTS (SELECT 1 FROM file_properties)")) return result;
    std::unordered_map<std::string, const std::string*> last_path;
    std::vector<std::string> keys;
    for (const auto& path : paths) {
        auto key = content_path_key(path);
        auto [slot, added] = last_path.insert_or_assign(key, &path);
        if (added) keys.push_back(std::move(key));
    }
    query_key_batches(locked.db(), "SELECT path_key, comments FROM file_properties\nWHERE path_key IN (",
                      ") AND comments IS NOT NULL AND comments <> ''", keys, [&](core::sqlite::Statement& row) {
                          const auto path = last_path.find(row.column_text(0));
                          if (path != last_path.end()) result[*path->second] = row.column_text(1);
                      });
    return result;
}

std::map<std::string, FolderCustomization> folder_customizations_for_paths(ContentStore& store,
                                                                           const std::vector<std::string>& paths) {
    std::map<std::string, FolderCustomization> result;
    if (paths.empty()) return result;
    const auto groups = group_by_key(paths);
    auto locked = store.lock();
    query_key_batches(locked.db(), "SELECT path_key, color, label, icon FROM folder_customizations WHERE path_key IN (",
                      ")", groups.keys, [&](core::sqlite::Statement& row) {
                          const auto group = groups.paths.find(row.column_text(0));
                          if (group == groups.paths.end()) return;
                          const FolderCustomization custom{row.column_optional_text(1), row.column_optional_text(2),
                                                           row.column_optional_text(3)};
                          for (const auto* path : group->second) result[*path] = custom;
                      });
    return result;
}

}  // namespace tervane::desktop
