/*
 * Turns the new-window setting into a location and wraps a location in a session of one tab. A
 * setting that leads to no folder falls back to Home, so there is a location to open in every
 * case.
 */
#include "windows/new_window_session.hpp"

#include <algorithm>
#include <utility>

#include "tervane/core/path_rules.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kHomeId = "home";
constexpr std::string_view kRecentsTitle = "Recents";
constexpr std::string_view kHomeTitle = "Home";

}  // namespace

core::LocationRef new_window_location(std::string_view setting, const core::Environment& environment) {
    if (setting == kHomeId) return core::home_location();
    // Without a home folder the standard folders are bare names, which name no real place.
    if (!core::home_folder(environment)) return core::home_location();
    const auto places = core::standard_locations(environment);
    const auto found = std::ranges::find(places, setting, &core::StandardLocation::id);
    // An id not in the list and a listed folder without a path end alike, at Home.
    if (found == places.end() || found->path.empty()) return core::home_location();
    return core::local_location_ref(found->path);
}

std::string tab_title(const core::LocationRef& location) {
    switch (location.provider) {
        case core::LocationProvider::recents: return std::string(kRecentsTitle);
        case core::LocationProvider::home: return std::string(kHomeTitle);
        default: return core::path_leaf_name(location.path);
    }
}

WindowSession single_tab_session(core::LocationRef location) {
    TabSession tab;
    tab.title = tab_title(location);
    tab.history.push_back(HistoryEntrySession{.location = location, .selection = {}, .anchor_id = std::nullopt});
    // Moved last: the title and the history entry above still read the parameter, and the entry
    // keeps a copy of its own.
    tab.location = std::move(location);
    WindowSession session;
    session.tabs.push_back(std::move(tab));
    return session;
}

}  // namespace tervane::desktop
