#pragma once
// Favorites, recents and the saved window sessions, read once at start-up; afterwards the lists
// in memory are authoritative and the commands that change them rewrite their files.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/browser_files.hpp"
#include "tervane/core/guarded.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kFavoritesFileName = "favorites.json";
inline constexpr std::string_view kRecentsFileName = "recents.json";
inline constexpr std::string_view kSessionFileName = "session.json";
inline constexpr std::string_view kBrowserDataTarget = "tervane_desktop_lib::browser_data";
inline constexpr std::string_view kBrowserDataCorrupt = "browser data file is corrupt; using defaults";

struct BrowserDataStore {
    std::filesystem::path favorites_path;
    std::filesystem::path recents_path;
    std::filesystem::path session_path;
    core::SharedGuarded<std::vector<FavoriteItem>> favorites;
    core::SharedGuarded<std::vector<RecentItem>> recents;
    core::SharedGuarded<WindowSessionMap> sessions;
    // Labels of the windows merged into another window during this run; a later session save
    // for one of them is accepted and ignored.
    core::Guarded<std::set<std::string>> closed_windows;
};

// Reads favorites.json, recents.json and session.json from the config folder. A missing or
// unreadable file gives an empty list silently; a file that does not parse gives an empty list
// and a warning, and stays on disk until the next save of that list replaces it.
BrowserDataStore load_browser_data(const std::filesystem::path& config_dir);

// A copy of the recents in their stored order.
std::vector<RecentItem> recents_snapshot(const BrowserDataStore& store);

}  // namespace tervane::desktop
