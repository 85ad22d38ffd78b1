/*
 * Decides whether a path names an installer from the updates folder, and on this platform answers
 * with an error even when it does. `install_update` resolves both the path and the folder to their
 * real locations, compares them by components and then judges the resolved file name, so later
 * steps rely on the path resolved earlier. `open_store_updates` has nothing to check and only logs
 * and returns its refusal.
 */
#include "updates/update_install.hpp"

#include <system_error>

#include "tervane/core/io_error.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/release_assets.hpp"
#include "tervane/core/unicode_text.hpp"
#include "updates/update_check.hpp"
#include "updates/update_download.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Resolves links and ".." and needs the path to exist; a missing one comes back as an I/O error
// carrying the path as given.
core::Result<fs::path> canonical_of(const fs::path& path) {
    std::error_code failed;
    fs::path resolved = fs::canonical(path, failed);
    if (failed) return core::fail(core::error_from_io(core::io_error_from_std(failed), path.string()));
    return resolved;
}

// Whole components: /a/updates-old is not inside /a/updates.
bool lies_inside(const fs::path& file, const fs::path& folder) {
    auto at = file.begin();
    for (const auto& part : folder) {
        if (at == file.end() || *at != part) return false;
        ++at;
    }
    // The folder itself is not inside itself: something must be left after its last part, as
    // "1.2.0/app.deb" is for a file below it.
    return at != file.end();
}

}  // namespace

core::Result<void> install_update(const core::AppDirectories& dirs, const std::string& path) {
    const fs::path updates = dirs.data / kUpdatesFolder;
    std::error_code failed;
    // Looks at the entry itself without following a link. A link whose target is gone passes here
    // and fails in `canonical_of` instead.
    if (!fs::exists(fs::symlink_status(path, failed)))
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::NotFound, "The downloaded update file could not be found."),
            path));
    // The folder is resolved too; if the data directory were reached through a link, a resolved
    // file would otherwise never match it.
    TRY(const fs::path folder, canonical_of(updates));
    TRY(const fs::path resolved, canonical_of(path));
    if (!lies_inside(resolved, folder))
        return core::fail(
            core::with_location(core::new_tervane_error(core::ErrorCode::InvalidInput,
                                                        "Only updates downloaded by Tervane can be installed."),
                                path));
    // Taken from the resolved path: a link called app.deb that points to notes.txt is judged as
    // notes.txt.
    const std::string name = resolved.filename().string();
    if (!core::is_supported_installer_name(name))
        return core::fail(
            core::with_location(core::new_tervane_error(core::ErrorCode::InvalidInput,
                                                        "The selected file is not a supported update package."),
                                resolved.string()));
    // The kind goes into the log entry only and does not influence the answer.
    const auto kind = core::installer_kind_from_name(core::ascii_lower(name));
    core::log_info(
        kUpdatesLogTarget, "launching update installer",
        {core::log_path("path", resolved.string()), core::log_field("kind", std::string(core::json::enum_name(kind)))});
    const auto refused = core::new_tervane_error(core::ErrorCode::ProviderUnsupported,
                                                 "This update package type cannot be installed on Linux.");
    core::log_error(kUpdatesLogTarget, "failed to launch update installer",
                    {core::log_field("error", refused.message), core::log_path("path", resolved.string())});
    return core::fail(refused);
}

core::Result<void> open_store_updates() {
    const auto refused = core::new_tervane_error(core::ErrorCode::ProviderUnsupported,
                                                 "Store updates are not supported on this platform.");
    core::log_warn(kUpdatesLogTarget, "could not open Microsoft Store updates",
                   {core::log_field("error", refused.message)});
    return core::fail(refused);
}

}  // namespace tervane::desktop
