/*
 * Answers the page's cloud requests by checking the typed text first and then handing the slow
 * part to the blocking pool. The three commands that edit preferences meet in `changed_roots`,
 * which saves the edit and then builds a new root list, so the page gets back a list that already
 * reflects its change. The status and action commands only read, and they also start from
 * `current_cloud_roots` when they need the roots. Strings and lists come in by value and so live
 * in the coroutine's frame, where the pool lambdas can refer to them while the command is
 * suspended.
 */
#include "network/cloud_commands.hpp"

#include <algorithm>
#include <set>
#include <system_error>

#include "network/cloud_preferences.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kIdRequired = "A cloud root id is required.";
constexpr std::string_view kPathRequired = "Enter the path of an existing sync folder.";
constexpr std::string_view kNotAFolder = "The cloud folder path is not a folder.";

core::Unexpected<core::TervaneError> invalid(std::string_view message) {
    return core::fail(core::ErrorCode::InvalidInput, message);
}

// The save must come before the list is built, because `current_cloud_roots` reads the preferences
// back from the store. A failed save returns its error at once and no detection runs.
core::Result<CloudRoots> changed_roots(NetworkCloudStore& store, platform::PlatformBridge& platform,
                                       const std::function<void(CloudPreferences&)>& change) {
    if (auto saved = change_cloud_preferences(store, change); !saved) return core::fail(saved.error());
    return current_cloud_roots(store, platform);
}

// The folder a typed path names, or why it is none.
core::Result<std::string> existing_folder(const std::string& typed, const core::Environment& environment) {
    // From here on the parsed path counts, not the typed text: it is what gets checked, stored and
    // compared with the roots already known.
    auto parsed = core::parse_folder_path_input(typed, environment);
    if (!parsed) return parsed;
    std::error_code failed;
    // The overload with an error code reports a failure instead of throwing. `status` follows
    // symbolic links, so a link to a folder is accepted as a folder.
    const auto status = std::filesystem::status(*parsed, failed);
    if (failed) return core::fail(core::error_from_errno(failed.value(), *parsed));
    if (!std::filesystem::is_directory(status))
        return core::fail(
            core::with_location(core::new_tervane_error(core::ErrorCode::NotADirectory, kNotAFolder), *parsed));
    return parsed;
}

}  // namespace

CommandTask<core::Result<CloudRoots>> get_cloud_roots(CommandContext& context, NetworkCloudStore& store,
                                                      platform::PlatformBridge& platform) {
    co_return co_await context.blocking("Cloud roots", [&] { return current_cloud_roots(store, platform); });
}

CommandTask<core::Result<CloudRoots>> hide_cloud_root(CommandContext& context, NetworkCloudStore& store,
                                                      platform::PlatformBridge& platform, std::string id, bool hidden) {
    // A copy, not a view, is kept for the lambdas, and the trimmed form is what gets stored and
    // compared. The id is not checked against the known roots, so hiding an unknown one is saved
    // without an error.
    const std::string trimmed(core::trim_blanks(id));
    if (trimmed.empty()) co_return invalid(kIdRequired);
    co_return co_await context.blocking("Cloud root preference", [&] {
        return changed_roots(store, platform, [&](CloudPreferences& preferences) {
            auto& ids = preferences.hidden_ids;
            // Repeating a request changes nothing in the list: with "a" hidden, hiding "a" again
            // adds no second entry, and showing "b" erases nothing. The file is still written in
            // both cases.
            if (!hidden)
                std::erase(ids, trimmed);
            else if (std::ranges::find(ids, trimmed) == ids.end())
                ids.push_back(trimmed);
        });
    });
}

CommandTask<core::Result<CloudRoots>> add_custom_cloud_root(CommandContext& context, NetworkCloudStore& store,
                                                            platform::PlatformBridge& platform,
                                                            const core::Environment& environment, std::string path,
                                                            std::optional<std::string> label) {
    if (core::trim_blanks(path).empty()) co_return invalid(kPathRequired);
    co_return co_await context.blocking("Cloud folder", [&]() -> core::Result<CloudRoots> {
        auto folder = existing_folder(path, environment);
        if (!folder) return core::fail(folder.error());
        // The id is built from the parsed folder, so it must be computed after `existing_folder`
        // has succeeded.
        const std::string id = platform::cloud_root_id("generic", *folder);
        return changed_roots(store, platform, [&](CloudPreferences& preferences) {
            // A match on either the id or the path counts as already added. The existing root then
            // keeps its label, the new label is ignored, and the command still answers with the
            // list instead of an error.
            const bool known = std::ranges::any_of(preferences.custom_roots, [&](const CustomCloudRoot& root) {
                return root.id == id || root.path == *folder;
            });
            if (!known)
                preferences.custom_roots.push_back({id, std::string(core::trim_blanks(label.value_or(""))), *folder});
        });
    });
}

CommandTask<core::Result<CloudRoots>> remove_custom_cloud_root(CommandContext& context, NetworkCloudStore& store,
                                                               platform::PlatformBridge& platform, std::string id) {
    const std::string trimmed(core::trim_blanks(id));
    if (trimmed.empty()) co_return invalid(kIdRequired);
    co_return co_await context.blocking("Cloud folder", [&] {
        return changed_roots(store, platform, [&](CloudPreferences& preferences) {
            // An id that matches no custom root erases nothing and is not an error.
            std::erase_if(preferences.custom_roots, [&](const CustomCloudRoot& root) { return root.id == trimmed; });
            // The hidden mark goes together with the root; left behind, it would hide the folder
            // again if it were later added under the same id.
            std::erase(preferences.hidden_ids, trimmed);
        });
    });
}

CommandTask<core::Result<std::map<std::string, platform::CloudFileStatus>>> get_cloud_file_status(
    CommandContext& context, NetworkCloudStore& store, platform::PlatformBridge& platform,
    std::vector<std::string> paths) {
    co_return co_await context.blocking("Cloud file status", [&] {
        // The roots are detected once for the whole request and shared by all its paths, not
        // detected again for each one.
        const CloudRoots roots = current_cloud_roots(store, platform);
        std::map<std::string, platform::CloudFileStatus> out;
        // Paths past the limit are left out of the answer without an error: of 4500 paths the
        // first 4000 are looked at. Blank ones are skipped but still use up a place.
        const std::size_t count = std::min(paths.size(), kMaxCloudStatusPaths);
        for (std::size_t i = 0; i < count; ++i) {
            if (core::trim_blanks(paths[i]).empty()) continue;
            // The key is the path exactly as the caller sent it, untrimmed, so the caller can look
            // its own strings up. A path sent twice is asked for twice and keeps the later status.
            out.insert_or_assign(paths[i], platform.get_cloud_file_status(roots, paths[i]));
        }
        return out;
    });
}

CommandTask<core::Result<std::vector<platform::CloudAction>>> get_cloud_actions(CommandContext& context,
                                                                                const SettingsStore& settings,
                                                                                NetworkCloudStore& store,
                                                                                platform::PlatformBridge& platform,
                                                                                std::vector<std::string> paths) {
    // The setting is read before the switch to the pool, so a change made while the job waits does
    // not affect this request.
    const bool shell_verbs = settings.snapshot().integrations.shell_verbs_enabled;
    co_return co_await context.blocking("Cloud actions", [&] {
        std::vector<platform::CloudAction> actions;
        if (shell_verbs && platform.capabilities().supports_cloud_provider_actions) {
            const platform::PlatformBridge::Paths selection(paths.begin(), paths.end());
            // A menu that cannot be read offers the fallbacks instead.
            if (auto verbs = platform.list_context_menu(selection, std::nullopt, {})) {
                std::set<std::uint32_t> taken;
                platform::collect_cloud_actions(*verbs, actions, taken);
            }
        }
        // An empty list here means the verbs are switched off or unsupported, the menu could not
        // be read, or it held no cloud action. Only then are the roots detected.
        if (actions.empty()) actions = platform::fallback_cloud_actions(current_cloud_roots(store, platform), paths);
        // The size test matters because `resize` alone would pad a shorter list with blank
        // actions.
        if (actions.size() > platform::kMaxCloudActions) actions.resize(platform::kMaxCloudActions);
        return actions;
    });
}

}  // namespace tervane::desktop
