#pragma once
// Moving a Trash entry's data item back out: a rename, or on another file system a copy and then
// the removal of the data. Once the copy stands whole, clean-up never removes it: the removal of
// the data may have gone part of the way, and then the target holds the only whole copy.

#include <filesystem>
#include <optional>
#include <string>

#include "tervane/core/error.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/ops/run_context.hpp"
#include "tervane/ops/trash_item.hpp"

namespace tervane::ops {

struct TrashDataMove {
    bool completed = false;     // the data item left the Trash and stands whole at the target
    bool copy_started = false;  // what stands at the target came from the entry
    bool target_whole = false;  // the target holds the whole item, whatever is left in the Trash
};

// Filled as the move goes, so a caller ended by a cancel still knows what the target holds.
core::Result<void> move_out_of_trash(RunContext& context, const std::filesystem::path& data,
                                     const std::filesystem::path& target, TrashDataMove& move);

// After a move that did not complete: a copy begun at the target is removed unless it is whole.
// An item that took the name meanwhile is someone else's and stays.
void clear_incomplete_target(RunContext& context, const std::filesystem::path& target, const TrashDataMove& move);

// The item set aside for a replace goes back to its name, or beside the target when the target
// holds the only whole copy of the entry.
void put_back_set_aside(RunContext& context, const std::filesystem::path& backup, const std::filesystem::path& target,
                        const TrashDataMove& move);

bool item_exists(FileSystem& file_system, const std::filesystem::path& path);

// The entry's data item, when it is there to move or delete.
std::optional<std::filesystem::path> present_data(FileSystem& file_system, const TrashItem& entry);

// The missing folders above the target made, top first; a failure is left to the move to meet.
void make_parent_folders(FileSystem& file_system, const std::filesystem::path& target);

// The item's measured bytes counted as done.
void report_item_bytes(RunContext& context, std::uint64_t index);

}  // namespace tervane::ops
