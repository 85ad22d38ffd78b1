/*
 * Gathers what a window needs at its start from the stores, the settings and the platform, derives
 * the key that tells whether two paths share a volume, and opens items. The key is first sought in
 * the mount table with the path resolved, and comes from the path's text when that gives nothing.
 * Opening an item can add to the same recents store that the bootstrap reads.
 */
#include "browsing/browser_bootstrap.hpp"

#include <filesystem>
#include <system_error>

#include "browsing/favorites_recents.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {
BrowserBootstrap get_browser_bootstrap(BrowserDataStore& store, const SettingsStore& settings,
                                       platform::PlatformBridge& platform, const core::Environment& environment,
                                       const std::string& window_label) {
    auto recents = mark_recents_existence(store.recents.snapshot());
    std::optional<WindowSession> session;
    // Only the main window with restore_session off skips the lookup. The lambda returns a copy of
    // the session it finds, so nothing refers into the guarded map once the read is over; a label
    // that was never saved gives no session either.
    if (window_label != kMainWindowLabel || settings.snapshot().general.restore_session) {
        session = store.sessions.read([&window_label](const WindowSessionMap& saved) -> std::optional<WindowSession> {
            const auto found = saved.find(window_label);
            if (found == saved.end()) return std::nullopt;
            return found->second;
        });
    }
    return BrowserBootstrap{
        .platform = platform.platform_name(),
        .home = core::home_folder(environment).value_or(""),
        .standard_locations = core::standard_locations(environment),
        .roots = platform.bootstrap_drives(),
        .favorites = store.favorites.snapshot(),
        .recents = std::move(recents),
        .session = std::move(session),
    };
}

std::string volume_key_from_text(std::string_view path) {
    std::string text(path);
    for (char& c : text)
        if (c == '/') c = '\\';
    std::string key = text;
    if (text.starts_with("\\\\")) {
        // For //Server/Share/docs the text is by now \\Server\Share\docs: start is 2, rest is
        // Server\Share\docs, first_end is 6, and the key becomes \\Server\Share before it is
        // lower-cased. A server with no backslash after it, or backslashes alone, leaves the key
        // as the whole text.
        const auto start = text.find_first_not_of('\\');
        const std::string_view rest = start == std::string::npos ? std::string_view()
                                                                 : std::string_view(text).substr(start);
        // An empty part between two adjacent backslashes counts as a part.
        if (const auto first_end = rest.find('\\'); first_end != std::string_view::npos) {
            const auto second = rest.substr(first_end + 1);
            key = "\\\\" + std::string(rest.substr(0, first_end)) + "\\" +
                  std::string(second.substr(0, second.find('\\')));
        }
    } else if (text.size() >= 2 && text[1] == ':') {
        key = text.substr(0, 2);
    }
    return core::ascii_lower(key);
}

std::string volume_key_for_path(std::string_view path, std::span<const MountEntry> mounts) {
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
    // This overload of weakly_canonical reports a file system failure through error, and such a
    // path then takes the text form just as one that no mount holds.
    if (!error) {
        if (const auto* mount = mount_holding(mounts, resolved.string())) return mount->mount_point;
    }
    return volume_key_from_text(path);
}

core::Result<std::string> get_volume_key(const std::string& path) {
    // The trimming serves this check alone: a path that passes goes on with its blanks kept.
    if (core::trim_blanks(path).empty()) return core::fail(core::ErrorCode::InvalidInput, "A path is required.");
    const auto mounts = read_mount_table();
    return volume_key_for_path(path, mounts);
}

core::Result<void> open_item(platform::PlatformBridge& platform, BrowserDataStore& store, const SettingsStore& settings,
                             const core::Clock& clock, const std::string& path) {
    TRY_VOID(platform.open_item(path));
    if (!settings.snapshot().recents.track_recent_files) return {};
    const auto recorded = add_recent(store, clock, kRecentKindFile, path, core::path_leaf_name(path));
    // The item is already open here, so returning this failure would report a successful open as
    // an error.
    if (!recorded)
        core::log_warn(kBrowserDataTarget, "could not record recent file",
                       {core::log_display("error", core::error_debug_text(recorded.error()))});
    return {};
}

}  // namespace tervane::desktop

// The codecs of the records declared in browser_bootstrap.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::BrowserBootstrap>;
}  // namespace tervane::core::json
