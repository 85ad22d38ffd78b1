/*
 * Runs the one-time import over the legacy roots that exist. migrate_legacy_data checks for the
 * marker, creates the current folders, takes the lock, checks the marker again, then runs the
 * steps for each root and writes the marker. A step that returns a failure becomes a warning in
 * the shared report and the next step still runs. The order matters: the lock file needs the
 * config folder, and the marker has to be written while the lock is held.
 */
#include "legacy_import/migrate_legacy_data.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "legacy_import/legacy_browser_files.hpp"
#include "legacy_import/legacy_config_files.hpp"
#include "legacy_import/legacy_databases.hpp"
#include "legacy_import/legacy_settings.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAppTarget = "tervane_desktop_lib";

bool is_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Held until the import is over; a start that cannot take it imports anyway, as before locks.
core::UniqueFd lock_import(const fs::path& config) {
    // O_NOFOLLOW makes the open fail on a symbolic link at this path, and O_CLOEXEC keeps the
    // descriptor, and with it the lock, out of programs the process executes.
    core::UniqueFd fd = core::open_retrying(config / kMigrationLockName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                                            0600);
    // Only an interrupted wait is repeated; on any other flock error the loop ends and the import
    // goes on without the lock.
    if (fd.valid())
        while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {}
    return fd;
}

void run_steps(MigrationReport& report, const core::AppDirectories& root, const core::AppDirectories& current,
               const core::Clock& clock) {
    const std::int64_t now = clock.now_epoch_ms();
    record_step(report, import_legacy_settings(root, current), "settings");
    record_step(report, import_legacy_content_db(root, current, now), "content database");
    record_step(report, import_legacy_view_memory(root, current, now), "view memory");
    record_step(report, import_legacy_favorites(root, current), "favorites");
    record_step(report, import_legacy_recents(root, current), "recents");
    record_step(report, import_legacy_session(root, current), "session");
    record_step(report, import_legacy_index(root, current, now), "search index");
    record_step(report, import_legacy_config_files(root, current), "config files");
}

}  // namespace

std::vector<core::AppDirectories> legacy_candidate_roots(const core::Environment& environment) {
    const auto config = core::xdg_base_directory(core::XdgBaseDirectory::config, environment);
    const auto data = core::xdg_base_directory(core::XdgBaseDirectory::data, environment);
    std::vector<core::AppDirectories> roots;
    if (!config || !data) return roots;
    for (const char* name : {"Quellin2", "Quellin 2"})
        roots.push_back({*config / name, *data / name, *data / name / "cache", *data / name / "logs", false});
    return roots;
}

MigrationReport migrate_legacy_data(const core::AppDirectories& current,
                                    const std::vector<core::AppDirectories>& candidates, const core::Clock& clock) {
    MigrationReport report;
    const fs::path marker = current.config / kMigrationMarkerName;
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link under the marker's name counts
    // as done.
    if (fs::exists(fs::symlink_status(marker, error))) return report;
    std::vector<core::AppDirectories> present;
    for (const auto& root : candidates)
        if (is_folder(root.config) || is_folder(root.data)) present.push_back(root);
    // No marker is written here, so legacy data that appears later is still found by a later
    // start.
    if (present.empty()) return report;
    if (auto created = core::create_app_directories(current); !created) {
        report.warnings.push_back("could not create current app directories: " + created.error().text);
        return report;
    }
    const core::UniqueFd lock = lock_import(current.config);
    // A start that raced this one may have finished the import while this one waited.
    if (fs::exists(fs::symlink_status(marker, error))) return report;

    // Roots are imported in turn into the same folders. For a single settings value the earlier
    // root wins: what it brought in no longer equals the default, so a later root cannot replace
    // it.
    for (const auto& root : present) {
        report.sources.push_back(root.config.string());
        run_steps(report, root, current, clock);
    }
    // With warnings and no change the marker is left out, so the next start tries again. Once
    // something was imported the marker is written despite warnings, and failed steps are not
    // repeated.
    if (report.changed || report.warnings.empty()) {
        core::json::Value content = core::json::Value::object();
        content["migratedAtMs"] = clock.now_epoch_ms();
        content["notes"] = report.notes;
        content["sources"] = report.sources;
        if (auto failed = write_json_file_pretty(marker, content); !failed.empty())
            report.warnings.push_back("could not write migration marker: " + failed);
    }
    return report;
}

void log_migration_report(const MigrationReport& report) {
    if (report.sources.empty() && !report.changed) return;
    const auto summary = core::log_field("summary", format_migration_report(report));
    if (!report.warnings.empty())
        core::log_warn(kAppTarget, "legacy data migration finished with warnings", {summary});
    else
        core::log_info(kAppTarget, "legacy data migration finished", {summary});
}

}  // namespace tervane::desktop
