/*
 * Builds the browser data store from three files in the config folder, each read with its own
 * parser. The reads are independent, so a corrupt file costs its own list and leaves the other two
 * as they were read.
 */
#include "browsing/browser_data.hpp"

#include "storage/data_file.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

constexpr DataFileWarning kCorrupt{kBrowserDataTarget, kBrowserDataCorrupt};

}  // namespace

BrowserDataStore load_browser_data(const fs::path& config_dir) {
    auto favorites_path = config_dir / kFavoritesFileName;
    auto recents_path = config_dir / kRecentsFileName;
    auto session_path = config_dir / kSessionFileName;
    auto favorites = read_data_file_or_default<std::vector<FavoriteItem>>(favorites_path, parse_favorites_file,
                                                                          kCorrupt);
    auto recents = read_data_file_or_default<std::vector<RecentItem>>(recents_path, parse_recents_file, kCorrupt);
    auto sessions = read_data_file_or_default<WindowSessionMap>(session_path, parse_window_session_map, kCorrupt);
    // The paths are moved only now because the reads above still needed them. closed_windows has
    // no file to come from: it covers this run alone, so it starts empty.
    return BrowserDataStore{
        .favorites_path = std::move(favorites_path),
        .recents_path = std::move(recents_path),
        .session_path = std::move(session_path),
        .favorites = core::SharedGuarded(std::move(favorites)),
        .recents = core::SharedGuarded(std::move(recents)),
        .sessions = core::SharedGuarded(std::move(sessions)),
        .closed_windows = {},
    };
}

std::vector<RecentItem> recents_snapshot(const BrowserDataStore& store) { return store.recents.snapshot(); }

}  // namespace tervane::desktop
