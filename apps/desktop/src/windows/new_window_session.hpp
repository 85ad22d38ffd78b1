#pragma once
// What a new window shows: its location (from the settings when none is asked for), the title of
// its one tab, and the one-tab session it is saved with before it opens.

#include <string>
#include <string_view>

#include "browsing/window_session.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/location.hpp"

namespace tervane::desktop {

// The setting general.newWindowLocation as a location: exactly "home" is Home; the id of another
// standard folder is that folder as a local location; anything else, or a folder whose path is
// unknown (no home folder), is Home. Ids compare case-sensitively.
core::LocationRef new_window_location(std::string_view setting, const core::Environment& environment);

// "Recents" and "Home" for those places, otherwise the last name of the path.
std::string tab_title(const core::LocationRef& location);

// One unpinned tab at the location, its history that location alone.
WindowSession single_tab_session(core::LocationRef location);

}  // namespace tervane::desktop
