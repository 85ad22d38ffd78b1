#pragma once
// The former product's databases: copied in whole when the program has none yet, otherwise
// merged row by row from an attached work copy ("INSERT OR IGNORE": rows whose keys exist stay).
// Every copy is checkpointed and must pass SQLite's quick check before it is used, and a copy
// reaches its place only by a rename, so a damaged or half-copied file never becomes a store.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "legacy_import/migration_report.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/expected.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::desktop {

using Failure = std::string;
template <class T>
using Attempt = core::Expected<T, Failure>;

struct MergeTable {
    std::string_view table;
    std::string_view statement;
};

// Work copies: ".migration-{label}-{pid}-{ms}.db" in the given folder.
std::filesystem::path migration_work_path(const std::filesystem::path& folder, std::string_view label,
                                          std::int64_t now_ms);

Attempt<void> remove_sqlite_files(const std::filesystem::path& path);
Attempt<void> copy_sqlite_with_sidecars(const std::filesystem::path& source, const std::filesystem::path& target);
Attempt<bool> sqlite_table_exists(core::sqlite::Database& db, std::string_view schema, std::string_view table);

// Copies the legacy database into place through a checked work copy beside the target; the
// target's own side files go with the file they belonged to.
Attempt<void> install_legacy_database(const std::filesystem::path& legacy, const std::filesystem::path& target,
                                      std::string_view label, std::int64_t now_ms);

struct MergePlan {
    std::string_view label;
    std::optional<std::string_view> preparation;
    std::span<const MergeTable> tables;
    // Runs inside the transaction, after the attach and before the tables.
    std::function<Attempt<void>(core::sqlite::Database&)> before_tables;
};

// The rows added, all or none.
Attempt<std::int64_t> merge_legacy_database(const std::filesystem::path& current, const std::filesystem::path& legacy,
                                            const std::filesystem::path& work_folder, const MergePlan& plan,
                                            std::int64_t now_ms);

StepOutcome import_legacy_content_db(const core::AppDirectories& root, const core::AppDirectories& current,
                                     std::int64_t now_ms);
StepOutcome import_legacy_view_memory(const core::AppDirectories& root, const core::AppDirectories& current,
                                      std::int64_t now_ms);
StepOutcome import_legacy_index(const core::AppDirectories& root, const core::AppDirectories& current,
                                std::int64_t now_ms);

}  // namespace tervane::desktop
