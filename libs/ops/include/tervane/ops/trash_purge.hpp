#pragma once
// Removing Trash entries for good: one entry's metadata file, and every entry older than a
// number of days, outside the job machinery (no job, no progress, no prompts).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/ops/trash_item.hpp"
#include "tervane/ops/trash_location.hpp"

namespace tervane::ops {

inline constexpr std::int64_t kMsPerDay = 86'400'000;
// Passes of the background purge follow each other at this distance, counted from the end of one.
inline constexpr std::chrono::seconds kTrashAutoPurgeInterval{21'600};
// Present in the environment, with any value, it keeps the background purge from starting.
inline constexpr std::string_view kDisableTrashAutoPurge = "TERVANE_DISABLE_TRASH_AUTOPURGE";

bool trash_auto_purge_enabled(const core::Environment& environment);

// Deletes one data item for good without asking.
using DeleteTrashData = std::function<core::Result<void>(const std::filesystem::path&)>;

// An entry without a metadata file, or whose file is already gone, counts as removed.
core::Result<void> delete_trash_metadata_file(FileSystem& file_system, const TrashItem& item);

// Entries whose known deletion time lies at least `days` days back lose their data item, then
// their metadata file; the count is of the metadata files removed. An entry whose data cannot be
// deleted keeps its metadata file, so it is tried again next time. `days` 0 reads nothing.
std::uint32_t purge_expired_trash(const TrashContext& context, std::uint32_t days, const DeleteTrashData& delete_data);

}  // namespace tervane::ops
