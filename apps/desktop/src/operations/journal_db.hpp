#pragma once
// app.db: the operation journal, opened once at start-up. Unfinished jobs and the temporary
// files they made are recorded here so the next start can clean up after a crash.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kJournalFileName = "app.db";
inline constexpr std::string_view kJournalTarget = "tervane_desktop_lib::operation_journal";
inline constexpr std::string_view kJournalDatabaseError = "Operation journal database error.";

// WAL, the operation_jobs, operation_temp_files and meta tables, and the schema marker.
core::Result<void> open_journal_db(core::sqlite::GuardedDatabase& connection);

// The journal in the config folder, or an in-memory one with a warning when that cannot be set
// up. Fails only when no database at all opens.
core::Result<std::shared_ptr<core::sqlite::GuardedDatabase>> open_operation_journal(
    const std::filesystem::path& config_dir,
    std::chrono::milliseconds busy_timeout = core::sqlite::kDefaultBusyTimeout);

}  // namespace tervane::desktop
