#include "settings/settings_store.hpp"

#include <mutex>

#include "settings/settings_file.hpp"
#include "settings/settings_validation.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// The write itself; the caller holds the write lock of settings.json.
core::Result<void> persist_locked(const fs::path& config_dir, const Settings& settings, core::FileWriter& writer,
                                  BackupRefresh backup) {
    TRY_VOID(writer.create_directories(config_dir));
    const fs::path target = settings_file_path(config_dir);
    const fs::path backup_path = settings_backup_path(config_dir);
    const fs::path tmp = core::tmp_sibling_path(target);

    // A failed write leaves the temporary file for the next write to overwrite.
    TRY_VOID(writer.write_file(tmp, write_settings_pretty(settings), core::Flush::to_disk));

    if (backup == BackupRefresh::from_current_file && probe_exists(target)) {
        const fs::path backup_tmp = core::tmp_sibling_path(backup_path);
        auto refreshed = writer.copy_file(target, backup_tmp);
        if (refreshed) refreshed = writer.replace_file(backup_tmp, backup_path);
        if (!refreshed) {
            writer.remove_file(backup_tmp);
            core::log_warn(kSettingsLogTarget, "could not refresh settings backup copy",
                           {core::log_field("e", core::error_debug_text(refreshed.error()))});
        }
    }

    if (auto replaced = writer.replace_file(tmp, target); !replaced) {
        writer.remove_file(tmp);
        return replaced;
    }
    return {};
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
    TRY(Settings record, next(snapshot()));
    TRY_VOID(persist_locked(config_dir_, record, writer_, BackupRefresh::from_current_file));
    std::unique_lock swap(lock_);
    current_ = record;
    return record;
}

core::Result<Settings> apply_settings_update(SettingsStore& store, Settings next) {
    if (auto failures = validate_settings(next))
        return core::fail(core::with_code(
            core::new_tervane_error(core::ErrorCode::InvalidInput, "Settings validation failed."), *failures));
    TRY(Settings applied, store.write([&](const Settings&) -> core::Result<Settings> { return std::move(next); }));
    core::log_info(kSettingsLogTarget, "settings updated and persisted");
    return applied;
}

}  // namespace tervane::desktop
