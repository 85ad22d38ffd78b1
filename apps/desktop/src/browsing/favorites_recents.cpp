/*
 * Changes the favorites and recents in memory and writes them to their files. The two lists go in
 * opposite orders: recents change in memory first and are then saved, while favorites are saved
 * first and then replaced in memory. Both hold the mutex of the file concerned across the two
 * steps, so concurrent changes reach file and memory in the same order. Existence flags are filled
 * in on the returned copies, after the change has been saved.
 */
#include "browsing/favorites_recents.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "settings/settings_store.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

bool is_blank(std::string_view text) { return core::trim_blanks(text).empty(); }

// Changes the recents under their lock and saves the copy, holding the file's lock across both
// so that the file ends as the last change left the list.
template <class Change>
core::Result<std::vector<RecentItem>> change_recents(BrowserDataStore& store, Change&& change) {
    // Taken before the list's own lock. Without it, a change that copied the list earlier could
    // write its file later and undo a newer save.
    std::lock_guard write_lock(core::file_write_mutex(store.recents_path));
    auto items = store.recents.write([&](std::vector<RecentItem>& list) {
        change(list);
        return list;
    });
    // Memory has already changed here, so a failed save returns the error without rolling the list
    // back; this holds for adding, removing and clearing alike.
    TRY_VOID(save_browser_data_file(store.recents_path, recents_file_text(items)));
    return items;
}

}  // namespace

std::vector<RecentItem> mark_recents_existence(std::vector<RecentItem> items) {
    for (auto& item : items) {
        struct stat info{};
        // Any failure of stat counts as not existing: a dangling link, but also a path below a
        // directory that may not be searched.
        item.exists = ::stat(item.path.c_str(), &info) == 0;
    }
    return items;
}

core::Result<std::vector<RecentItem>> add_recent(BrowserDataStore& store, const core::Clock& clock,
                                                 std::string_view kind, std::string path, std::string name) {
    // Refused before any lock is taken, so list and file stay untouched.
    if (is_blank(path)) return core::fail(core::ErrorCode::InvalidInput, "Recent path is empty.");
    RecentItem item{
        .path = std::move(path),
        .name = std::move(name),
        .kind = std::string(kind == kRecentKindFolder ? kRecentKindFolder : kRecentKindFile),
        .accessed_at_ms = clock.now_epoch_ms(),
        .exists = std::nullopt,
    };
    return change_recents(store, [&item](std::vector<RecentItem>& list) {
        // Adding a known path again moves it to the front instead of listing it twice. Paths are
        // compared exactly, so "/a" and "/a/" are two items. This must come before the insert,
        // which moves the new item away.
        std::erase_if(list, [&item](const RecentItem& old) { return old.path == item.path; });
        list.insert(list.begin(), std::move(item));
        // A new path added to a list of 80 makes 81, and the oldest at the end drops off.
        if (list.size() > kMaxRecentItems) list.resize(kMaxRecentItems);
    });
}

std::vector<FavoriteItem> get_favorites(BrowserDataStore& store) { return store.favorites.snapshot(); }

core::Result<std::vector<FavoriteItem>> set_favorites(BrowserDataStore& store, std::vector<FavoriteItem> items) {
    std::vector<FavoriteItem> kept;
    std::set<std::string> ids;
    for (auto& item : items) {
        // Counts kept items, so rejected ones use up no places.
        if (kept.size() == kMaxFavorites) break;
        if (is_blank(item.path) || item.kind.empty() || ids.contains(item.id)) continue;
        // An id is noted only once its item passes, so an item with a blank path does not block a
        // later valid one with the same id. Of two valid items with one id, the first wins.
        ids.insert(item.id);
        kept.push_back(std::move(item));
    }
    // Saved before memory changes: a failed save leaves the favorites as they were.
    std::lock_guard write_lock(core::file_write_mutex(store.favorites_path));
    TRY_VOID(save_browser_data_file(store.favorites_path, favorites_file_text(kept)));
    store.favorites.replace(kept);
    return kept;
}

std::vector<RecentItem> get_recents(BrowserDataStore& store) {
    return mark_recents_existence(store.recents.snapshot());
}

core::Result<std::vector<RecentItem>> record_recent(BrowserDataStore& store, const SettingsStore& settings,
                                                    const core::Clock& clock, const std::string& kind, std::string path,
                                                    std::string name) {
    // With tracking off the path is not checked either: a blank one gets the current list, not an
    // error.
    if (!settings.snapshot().recents.track_recent_files) return get_recents(store);
    TRY(auto items, add_recent(store, clock, kind, std::move(path), std::move(name)));
    return mark_recents_existence(std::move(items));
}

core::Result<std::vector<RecentItem>> remove_recent(BrowserDataStore& store, const std::string& path) {
    TRY(auto items, change_recents(store, [&path](std::vector<RecentItem>& list) {
            std::erase_if(list, [&path](const RecentItem& item) { return item.path == path; });
        }));
    // The file's mutex was released when change_recents returned, so slow look-ups here do not
    // hold up other changes.
    return mark_recents_existence(std::move(items));
}

core::Result<std::vector<RecentItem>> clear_recents(BrowserDataStore& store) {
    return change_recents(store, [](std::vector<RecentItem>& list) { list.clear(); });
}

}  // namespace tervane::desktop
