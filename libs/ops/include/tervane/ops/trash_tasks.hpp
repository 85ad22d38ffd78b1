#pragma once
// The work of the jobs that go through the Trash or remove items for good, item by item on the
// job's thread: moving sources to the Trash, deleting them, restoring entries where they came
// from, and deleting entries. An entry is looked up in a fresh listing every time it is used,
// so a job never acts on what the Trash held when it was planned.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/ops/run_context.hpp"
#include "tervane/ops/task_list.hpp"
#include "tervane/ops/trash_item.hpp"
#include "tervane/ops/trash_location.hpp"

namespace tervane::ops {

inline constexpr std::string_view kTrashItemUnavailable = "The Trash item is no longer available.";
inline constexpr std::string_view kTrashDataUnavailable = "The Trash item data is unavailable.";
inline constexpr std::string_view kTrashDataMissing = "The Trash item data is missing.";
inline constexpr std::string_view kNoOriginalLocation = "The Trash item has no original location to restore to.";
inline constexpr std::string_view kTrashMetadataKept =
    "The item was restored, but its Trash metadata could not be removed: ";

// The runners of every removal kind, over the given Trash.
std::shared_ptr<const RemovalRunners> trash_removal_runners(const TrashContext& trash);

// The entry whose id is the text, byte for byte, in a fresh listing.
std::optional<TrashItem> find_trash_item(const TrashContext& trash, std::string_view id);

core::Result<void> run_trash_task(RunContext& context, const TrashContext& trash,
                                  const std::vector<std::string>& sources);
core::Result<void> run_delete_task(RunContext& context, const std::vector<std::string>& sources);
// Each entry back at its original path, folders above it made again when they are gone.
core::Result<void> run_restore_task(RunContext& context, const TrashContext& trash,
                                    const std::vector<std::string>& ids);
// Entries removed for good: their data items, then their metadata files. The empty-Trash job
// passes the entries it was planned with, so one added since stays.
core::Result<void> run_delete_from_trash_task(RunContext& context, const TrashContext& trash,
                                              const std::vector<std::string>& ids);

enum class RestoreResult : std::uint8_t { restored, skipped, failed };
struct RestoreOutcome {
    RestoreResult result = RestoreResult::failed;
    std::optional<std::string> restored_path;

    bool operator==(const RestoreOutcome&) const = default;
};

// One entry back at a given path, for steps that undo or redo a move to the Trash. The caller
// turns the outcome into its item's status; an error ends the job.
core::Result<RestoreOutcome> restore_trash_item(RunContext& context, const TrashContext& trash, std::string_view id,
                                                const std::filesystem::path& target);

}  // namespace tervane::ops
