/*
 * Checks the arguments of desktop requests and passes them to the platform bridge. The coroutines
 * run the platform call through the context's blocking function, while the plain functions call it
 * on the caller's own thread. Badges and shortcut locations also use the link reader, which adds
 * knowledge of .lnk, .url and .desktop links to what the platform reports. The coroutines own
 * their paths and verbs by value, because the blocking work refers to them while the coroutine is
 * suspended.
 */
#include "shell_integration/shell_bridge_commands.hpp"

#include <algorithm>
#include <filesystem>

#include "dispatch/command_context.hpp"
#include "shell_integration/link_files.hpp"
#include "tervane/core/text_rules.hpp"
#include "tervane/platform/icon_overlays.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPathRequired = "A path is required.";
constexpr std::string_view kInvalidVerb = "Invalid shell verb.";
constexpr std::string_view kNothingToShare = "Select at least one item to share.";
constexpr std::string_view kShortcutNotFound = "The shortcut could not be found.";
// Paths beyond this number are dropped without an error.
constexpr std::size_t kMaxSharedItems = 64;

// The platform's badges, with the shortcut badge for a link file it does not read itself.
std::vector<platform::IconOverlay> overlays_of(platform::PlatformBridge& platform, const std::string& path) {
    auto overlays = platform.icon_overlays(path);
    // An overlay with an index counts as a shell badge. When the platform already gave one, no
    // shortcut badge is added, so an item never gets a second from here.
    const bool has_shell_overlay = std::ranges::any_of(
        overlays, [](const platform::IconOverlay& o) { return o.overlay_index.has_value(); });
    std::error_code failed;
    // The tests run from cheap to costly: the link is opened and followed only when no shell badge
    // exists and the item does. A broken link file still gets the badge, since read_link_info
    // returns an answer for it.
    if (!has_shell_overlay && fs::exists(path, failed) && read_link_info(path))
        overlays.insert(overlays.begin(), platform::shell_overlay(platform::kShortcutOverlay));
    return overlays;
}

core::Result<void> show_shortcut_location(platform::PlatformBridge& platform, const std::string& path) {
    std::error_code failed;
    if (!fs::exists(path, failed))
        return core::fail(
            core::with_location(core::new_tervane_error(core::ErrorCode::NotFound, kShortcutNotFound), path));
    const auto link = read_link_info(path);
    // Only a file or folder that was found can be shown in its place. For a web address, a broken
    // link or an item that is no link, the item itself is shown instead.
    const bool target_is_local = link && link->target && !link->broken &&
                                 (link->target_kind == "file" || link->target_kind == "folder");
    return platform.open_shortcut_location(target_is_local ? fs::path(*link->target) : fs::path(path));
}

}  // namespace

core::Result<platform::ShellIcon> spike_extract_icon(platform::PlatformBridge& platform, const std::string& path,
                                                     std::uint32_t size) {
    return platform.extract_icon(path, size);
}

CommandTask<core::Result<std::map<std::string, std::vector<platform::IconOverlay>>>> get_icon_overlays(
    CommandContext& context, platform::PlatformBridge& platform, std::vector<std::string> paths) {
    co_return co_await context.blocking("Icon overlay", [&] {
        // Runs as one blocking job for the whole list, so the paths are handled one after another
        // and the map needs no lock.
        std::map<std::string, std::vector<platform::IconOverlay>> out;
        for (const auto& path : paths) {
            auto overlays = overlays_of(platform, path);
            // A path may occur twice in the list, and its last answer counts: if the second look
            // finds no badge, the entry from the first is removed, so no path stays with an empty
            // list.
            if (overlays.empty())
                out.erase(path);
            else
                out.insert_or_assign(path, std::move(overlays));
        }
        return out;
    });
}

core::Result<void> open_native_properties(const WindowRecord&, platform::PlatformBridge& platform,
                                          const std::string& path, const std::optional<std::string>& page) {
    return platform.open_native_properties(path, page, {});
}

CommandTask<core::Result<void>> open_windows_shell_verb(CommandContext& context, const WindowRecord&,
                                                        platform::PlatformBridge& platform, std::string path,
                                                        std::string verb) {
    // Bad arguments are answered before any blocking work is queued. The blank test does not
    // change the path, which is passed on untrimmed.
    if (core::is_blank(path)) co_return core::fail(core::ErrorCode::InvalidInput, kPathRequired);
    if (core::is_blank(verb) || core::has_control_char(verb))
        co_return core::fail(core::ErrorCode::InvalidInput, kInvalidVerb);
    co_return co_await context.blocking("Shell verb", [&] { return platform.open_windows_shell_verb(path, verb, {}); });
}

CommandTask<core::Result<platform::ShareResult>> share_items(CommandContext& context, const WindowRecord&,
                                                             platform::PlatformBridge& platform,
                                                             std::vector<std::string> paths) {
    if (paths.empty()) co_return core::fail(core::ErrorCode::InvalidInput, kNothingToShare);
    // The smaller of the two counts keeps the end iterator in range: 3 paths are all copied, of 70
    // the first 64. The copy lives in the coroutine, so the lambda may refer to it.
    const platform::PlatformBridge::Paths shared(
        paths.begin(), paths.begin() + std::ptrdiff_t(std::min(paths.size(), kMaxSharedItems)));
    co_return co_await context.blocking("Share", [&] { return platform.share_items(shared, {}); });
}

CommandTask<core::Result<void>> open_default_apps_settings(CommandContext& context, const WindowRecord&,
                                                           platform::PlatformBridge& platform) {
    co_return co_await context.blocking("Default-apps", [&] { return platform.open_default_apps_settings({}); });
}

CommandTask<core::Result<void>> open_shortcut_location(CommandContext& context, platform::PlatformBridge& platform,
                                                       std::string path) {
    // Blank is told apart from absent: a blank path is invalid input here, while a path with
    // nothing at it is answered by show_shortcut_location.
    if (core::is_blank(path)) co_return core::fail(core::ErrorCode::InvalidInput, kPathRequired);
    co_return co_await context.blocking("Shortcut location", [&] { return show_shortcut_location(platform, path); });
}

}  // namespace tervane::desktop
