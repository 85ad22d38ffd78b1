#include "browsing/browser_files.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_record_codec.hpp"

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

namespace tervane::core::json {

ReadResult<desktop::WindowSessionMap> Codec<desktop::WindowSessionMap>::read(const Value& value) {
    if (!value.is_object()) return unexpected(invalid_type(value, "a map"));
    desktop::WindowSessionMap out;
    for (auto it = value.begin(); it != value.end(); ++it) {
        TRY(auto session, Codec<desktop::WindowSession>::read(it.value()));
        out.emplace(it.key(), std::move(session));
    }
    return out;
}

}  // namespace tervane::core::json

// The codecs of the records declared in browser_files.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::FavoritesFile>;
template struct Codec<desktop::RecentsFile>;
template struct Codec<desktop::SessionFile>;
}  // namespace tervane::core::json
