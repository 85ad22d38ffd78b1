/*
 * Reads, cleans and saves the cloud preferences, with the store's snapshot as the source for both
 * edits and root lists. An edit goes through a copy, which is normalised, written to disk and only
 * then put into the store. Readers take their own snapshot without the file's lock, so they see
 * the preferences from before or after an edit, not a half-made one.
 */
#include "network/cloud_preferences.hpp"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {

// Ids such as " b", "a", "b" and "" become "a", "b". Custom roots keep their order and ids, and
// duplicates among them stay.
CloudPreferences normalized_cloud_preferences(CloudPreferences preferences) {
    CloudPreferences out;
    for (const std::string& id : preferences.hidden_ids) {
        const std::string_view trimmed = core::trim_blanks(id);
        if (!trimmed.empty()) out.hidden_ids.emplace_back(trimmed);
    }
    std::ranges::sort(out.hidden_ids);
    // `std::unique` removes only neighbouring repeats, so the sort has to come first.
    out.hidden_ids.erase(std::unique(out.hidden_ids.begin(), out.hidden_ids.end()), out.hidden_ids.end());
    for (CustomCloudRoot& root : preferences.custom_roots) {
        const std::string_view path = core::trim_blanks(root.path);
        if (path.empty()) continue;
        // Only the id is moved out; `path` is a view into `root.path`, which must stay intact
        // until it is copied.
        out.custom_roots.push_back({std::move(root.id), std::string(core::trim_blanks(root.label)), std::string(path)});
    }
    return out;
}

std::string cloud_preferences_text(const CloudPreferences& preferences) { return core::json::to_pretty(preferences); }

core::Result<CloudPreferences> change_cloud_preferences(NetworkCloudStore& store,
                                                        const std::function<void(CloudPreferences&)>& change) {
    const std::lock_guard writing(core::file_write_mutex(store.cloud_path));
    CloudPreferences next = store.cloud.snapshot();
    change(next);
    next = normalized_cloud_preferences(std::move(next));
    std::error_code failed;
    // A folder that already exists is not an error; this makes the first save work before the
    // folder is there.
    std::filesystem::create_directories(store.cloud_path.parent_path(), failed);
    if (failed) return core::fail(core::error_from_errno(failed.value(), store.cloud_path.parent_path().string()));
    if (auto written = core::write_file_atomically(store.cloud_path, cloud_preferences_text(next)); !written)
        return core::fail(written.error());
    store.cloud.replace(next);
    return next;
}

std::vector<platform::CloudRoot> current_cloud_roots(const NetworkCloudStore& store,
                                                     platform::PlatformBridge& platform) {
    const CloudPreferences preferences = store.cloud.snapshot();
    return platform::merge_cloud_roots(platform.get_cloud_roots(), preferences.hidden_ids, preferences.custom_roots,
                                       platform::CloudPaths{platform::host_folder_probe()});
}

}  // namespace tervane::desktop
