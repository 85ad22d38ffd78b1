#pragma once
// The favorites and recents of the browser data and their commands. Every change is saved at
// once; the lists handed back carry a fresh `exists` on every recent item.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/browser_data.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

class SettingsStore;

// The sidebar and the Recents page show whole lists; these keep them short.
inline constexpr std::size_t kMaxRecentItems = 80;
inline constexpr std::size_t kMaxFavorites = 100;
inline constexpr std::string_view kRecentKindFolder = "folder";
inline constexpr std::string_view kRecentKindFile = "file";

// Sets `exists` on every item: its path (links followed) can be looked up. One look-up per item,
// in order, nothing cached.
std::vector<RecentItem> mark_recents_existence(std::vector<RecentItem> items);

// Puts the item first (any other item of the same path goes), stamped now, and keeps the newest
// kMaxRecentItems; a kind other than exactly "folder" is "file". INVALID_INPUT "Recent path is
// empty." for a blank path. A failed save is the answer, and the list keeps the change.
core::Result<std::vector<RecentItem>> add_recent(BrowserDataStore& store, const core::Clock& clock,
                                                 std::string_view kind, std::string path, std::string name);

// ---- commands ----------------------------------------------------------------------------
std::vector<FavoriteItem> get_favorites(BrowserDataStore& store);
// Keeps, in order, the items with a path that is not blank, a kind that is not empty and an id not
// seen before, at most kMaxFavorites, and answers them once saved. Memory changes only after the
// file has been written.
core::Result<std::vector<FavoriteItem>> set_favorites(BrowserDataStore& store, std::vector<FavoriteItem> items);
std::vector<RecentItem> get_recents(BrowserDataStore& store);
// add_recent while recents.trackRecentFiles is on; otherwise the list as it is.
core::Result<std::vector<RecentItem>> record_recent(BrowserDataStore& store, const SettingsStore& settings,
                                                    const core::Clock& clock, const std::string& kind, std::string path,
                                                    std::string name);
// Saves the list also when no item had the path.
core::Result<std::vector<RecentItem>> remove_recent(BrowserDataStore& store, const std::string& path);
core::Result<std::vector<RecentItem>> clear_recents(BrowserDataStore& store);

}  // namespace tervane::desktop
