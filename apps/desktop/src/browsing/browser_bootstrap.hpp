#pragma once
// What a browser window asks for before its first listing, the volume of a path for drag and
// drop, and opening an item with its default application.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/browser_data.hpp"
#include "browsing/mount_table.hpp"
#include "dispatch/window_record.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/standard_location_json.hpp"
#include "tervane/platform/drive_records.hpp"

namespace tervane::platform {
class PlatformBridge;
}

namespace tervane::desktop {

class SettingsStore;

struct BrowserBootstrap {
    std::string platform;
    std::string home;  // empty without a home folder
    std::vector<core::StandardLocation> standard_locations;
    std::vector<platform::BootstrapRoot> roots;  // the platform's drive roots, as it gives them
    std::vector<FavoriteItem> favorites;
    std::vector<RecentItem> recents;  // `exists` set
    std::optional<WindowSession> session;
};

// The window's saved session comes back unless it is the main window and the settings say not to
// restore the session; every other window always gets its own.
BrowserBootstrap get_browser_bootstrap(BrowserDataStore& store, const SettingsStore& settings,
                                       platform::PlatformBridge& platform, const core::Environment& environment,
                                       const std::string& window_label);

// Two paths are on one volume exactly when their keys are equal and not empty.
// The key of a path from its text alone, for when the system cannot say: a network path's
// \\server\share, a drive's "c:", else the whole text; ASCII letters lower-cased.
std::string volume_key_from_text(std::string_view path);
// The mount point of the mount that holds the path (links followed as far as they exist), kept
// as the system names it: Linux paths are case-sensitive, so two mounts differing only in case
// are two volumes. The text form when no mount holds it.
std::string volume_key_for_path(std::string_view path, std::span<const MountEntry> mounts);
// INVALID_INPUT "A path is required." for a blank path; otherwise volume_key_for_path with this
// process's mounts.
core::Result<std::string> get_volume_key(const std::string& path);

// Opens the item with its default application; when that works and recents.trackRecentFiles is on
// it is recorded as a recent file (a failure to record is only logged).
core::Result<void> open_item(platform::PlatformBridge& platform, BrowserDataStore& store, const SettingsStore& settings,
                             const core::Clock& clock, const std::string& path);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::BrowserBootstrap> {
    using T = desktop::BrowserBootstrap;
    static constexpr std::string_view name = "BrowserBootstrap";
    static constexpr auto list = std::tuple{
        field("platform", &T::platform, required),
        field("home", &T::home, required),
        field("standardLocations", &T::standard_locations, required),
        field("roots", &T::roots, required),
        field("favorites", &T::favorites, required),
        field("recents", &T::recents, required),
        field("session", &T::session, required),
    };
};
extern template struct Codec<desktop::BrowserBootstrap>;

}  // namespace tervane::core::json
