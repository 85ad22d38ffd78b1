/*
 * Persists settings records and guards the copy that readers see. A change passes through write():
 * under the file's write mutex the next record is built from the current one, staged as a
 * temporary file, committed, and then swapped into current_ under lock_. persist_settings uses the
 * same mutex and the same writing steps without a store. The file mutex is taken before lock_, so
 * slow file work does not hold up readers.
 */
#include "settings/settings_store.hpp"

#include <mutex>

#include "settings/settings_file.hpp"
#include "settings/settings_validation.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// settings.backup.json receives the settings.json about to be replaced.
core::Result<void> refresh_backup(const fs::path& config_dir, core::FileWriter& writer) {
    TRY(std::string current, core::read_regular_file(settings_file_path(config_dir)));
    return core::write_file_atomically(settings_backup_path(config_dir), current, core::Flush::none, writer);
}

// The write itself; the caller holds the write lock of settings.json.
core::Result<void> persist_locked(const fs::path& config_dir, const Settings& settings, core::FileWriter& writer,
                                  BackupRefresh backup) {
    TRY_VOID(writer.create_directories(config_dir));
    const fs::path target = settings_file_path(config_dir);
    TRY(core::StagedFile staged,
        core::stage_file(target, write_settings_pretty(settings), core::Flush::to_disk, writer));

    // The new text is staged before the backup is touched, so a failed stage leaves both files as
    // they were. Without an existing settings.json, as on a first save, there is nothing to copy.
    if (backup == BackupRefresh::from_current_file && probe_exists(target)) {
        if (auto refreshed = refresh_backup(config_dir, writer); !refreshed)
            core::log_warn(kSettingsLogTarget, "could not refresh settings backup copy",
                           {core::log_field("e", core::error_debug_text(refreshed.error()))});
    }
    return std::move(staged).commit();
}

}  // namespace

core::Result<void> persist_settings(const fs::path& config_dir, const Settings& settings, core::FileWriter& writer,
                                    BackupRefresh backup) {
    std::lock_guard write_lock(core::file_write_mutex(settings_file_path(config_dir)));
    return persist_locked(config_dir, settings, writer, backup);
}

SettingsStore::SettingsStore(fs::path config_dir, Settings current, bool first_run, core::FileWriter& writer)
    : config_dir_(std::move(config_dir)), writer_(writer), first_run_(first_run), current_(std::move(current)) {}

Settings SettingsStore::snapshot() const {
    std::shared_lock read(lock_);
    return current_;
}

core::Result<Settings> SettingsStore::write(const std::function<core::Result<Settings>(Settings current)>& next) {
    std::lock_guard write_lock(core::file_write_mutex(settings_file_path(config_dir_)));
    // A refusal by `next` or a failed write returns before current_ changes, so readers keep the
    // old record.
    TRY(Settings record, next(snapshot()));
    TRY_VOID(persist_locked(config_dir_, record, writer_, BackupRefresh::from_current_file));
    // snapshot() has already released its shared lock by now; still holding it here would
    // deadlock.
    std::unique_lock swap(lock_);
    current_ = record;
    return record;
}

core::Result<Settings> apply_settings_update(SettingsStore& store, Settings next) {
    if (auto failures = validate_settings(next))
        return core::fail(core::with_code(
            core::new_tervane_error(core::ErrorCode::InvalidInput, "Settings validation failed."), *failures));
    // The current record is ignored because `next` replaces it whole. The lambda moves it out, so
    // it can deliver the record once.
    TRY(Settings applied, store.write([&](const Settings&) -> core::Result<Settings> { return std::move(next); }));
    core::log_info(kSettingsLogTarget, "settings updated and persisted");
    return applied;
}

}  // namespace tervane::desktop
