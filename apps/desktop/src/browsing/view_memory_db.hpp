#pragma once
// view_memory.sqlite3: the per-folder view preferences, opened once at start-up.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include "tervane/core/error.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kViewMemoryFileName = "view_memory.sqlite3";
inline constexpr std::string_view kViewMemoryTarget = "tervane_desktop_lib::view_memory";

// The one connection of the view-memory commands, to the file or to its in-memory fallback; each
// command holds its lock for all of its database work.
class ViewMemoryStore {
public:
    explicit ViewMemoryStore(std::shared_ptr<core::sqlite::GuardedDatabase> connection)
        : connection_(std::move(connection)) {}
    core::sqlite::GuardedDatabase::Lock lock() { return connection_->lock(); }

private:
    std::shared_ptr<core::sqlite::GuardedDatabase> connection_;
};

// WAL, the folder_views and meta tables, and the schema version.
core::Result<void> init_view_memory_db(core::sqlite::GuardedDatabase& connection);

// The database in the config folder, or an in-memory one with a warning when that cannot be
// set up. Fails only when no database at all opens.
core::Result<std::shared_ptr<core::sqlite::GuardedDatabase>> open_view_memory(
    const std::filesystem::path& config_dir,
    std::chrono::milliseconds busy_timeout = core::sqlite::kDefaultBusyTimeout);

}  // namespace tervane::desktop
