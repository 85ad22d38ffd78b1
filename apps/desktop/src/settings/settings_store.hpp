#pragma once
// The settings in use while the program runs. Readers take a copy (the snapshot); writers hand in
// a whole new record, which is written to settings.json first and only then made current, so the
// store is never ahead of the file. Writes of settings.json are serialised by the file's one
// write lock, so the file always ends as the record that was made current last.

#include <filesystem>
#include <functional>
#include <shared_mutex>

#include "settings/settings_record.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

enum class BackupRefresh {
    // The settings.json being replaced becomes settings.backup.json.
    from_current_file,
    // The backup is left as it is (the file being replaced is known to be unusable).
    keep_backup,
};

// Writes the record to settings.json through a temporary file of its own (flushed), first copying
// the file it replaces to settings.backup.json. A failed backup refresh is logged and is no failure. Errors are
// the mapped I/O errors located at the config folder, the temporary file or settings.json.
core::Result<void> persist_settings(const std::filesystem::path& config_dir, const Settings& settings,
                                    core::FileWriter& writer = core::local_file_writer(),
                                    BackupRefresh backup = BackupRefresh::from_current_file);

class SettingsStore {
public:
    SettingsStore(std::filesystem::path config_dir, Settings current, bool first_run,
                  core::FileWriter& writer = core::local_file_writer());
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A deep copy of the current record; later changes do not reach it.
    Settings snapshot() const;
    bool first_run() const { return first_run_; }
    const std::filesystem::path& config_dir() const { return config_dir_; }
    core::FileWriter& file_writer() const { return writer_; }

    // Under the write lock of settings.json: builds the next record from a copy of the current one
    // (`next` may refuse, and then nothing is written), writes it, and makes it current. The
    // record is not validated here; callers hand in validated records or validated parts.
    core::Result<Settings> write(const std::function<core::Result<Settings>(Settings current)>& next);

private:
    const std::filesystem::path config_dir_;
    core::FileWriter& writer_;
    const bool first_run_;
    mutable std::shared_mutex lock_;  // guards current_ only, held for one copy or one swap
    Settings current_;
};

inline Settings settings_snapshot(const SettingsStore& store) { return store.snapshot(); }

// Validates the whole record (INVALID_INPUT "Settings validation failed." with the failure list as
// detail), writes it and makes it current. The services that change settings themselves use it too.
core::Result<Settings> apply_settings_update(SettingsStore& store, Settings next);

}  // namespace tervane::desktop
