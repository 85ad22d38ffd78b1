#include "browsing/browser_files.hpp"

namespace tervane::desktop {

core::json::ReadResult<std::vector<FavoriteItem>> parse_favorites_file(std::string_view text) {
    TRY(auto file, core::json::read_text<FavoritesFile>(text));
    return std::move(file.items);
}

core::json::ReadResult<std::vector<RecentItem>> parse_recents_file(std::string_view text) {
    TRY(auto file, core::json::read_text<RecentsFile>(text));
    return std::move(file.items);
}

core::json::ReadResult<WindowSessionMap> parse_window_session_map(std::string_view text) {
    TRY(auto file, core::json::read_text<SessionFile>(text));
    return std::move(file.windows);
}

}  // namespace tervane::desktop
