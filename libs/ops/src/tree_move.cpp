/*
 * Moves a tree by rename, falling back to copy and delete when source and destination lie on
 * different file systems, and replaces an existing item by first setting it aside under a backup
 * name. Where a copy takes the old item's place, it is synced before the old item is deleted. A
 * skip travels as a value, not an error: move_tree reports it in its MoveOutcome,
 * replace_through_backup as true.
 */
#include <cerrno>

#include "tervane/ops/engine.hpp"
#include "tervane/ops/job_error.hpp"
#include "tervane/ops/prompts.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

bool exists(FileSystem& file_system, const fs::path& path) { return file_system.metadata(path).has_value(); }

// Nothing old is given up before the new copy is on disk; a copy that cannot be made durable
// keeps the old item and is recorded on the job's item.
bool made_durable(RunContext& context, const fs::path& copy) {
    auto synced = context.control.file_system->sync_file_system(copy);
    if (synced) return true;
    record_item_error(context, job_error_record(copy.string(), synced.error().error));
    return false;
}

}  // namespace

// The outcome's first flag says the move was not finished, the second that it was, and the third
// that the copy is complete while its source, or part of it, remains.
core::Result<MoveOutcome> move_tree(RunContext& context, const fs::path& source, const fs::path& destination,
                                    std::uint32_t depth) {
    FileSystem& file_system = *context.control.file_system;
    TRY_VOID(context.port.checkpoint());
    context.port.set_current_path(source.string());

    std::uint32_t attempt = 0;
    for (bool other_device = false; !other_device;) {
        TRY_VOID(context.port.checkpoint());
        auto renamed = file_system.rename(source, destination, RenameMode::no_replace);
        if (renamed) return MoveOutcome{false, true, false};
        // EXDEV means that a rename cannot cross file systems, so it ends the loop with neither a
        // retry nor a prompt.
        if (renamed.error().number == EXDEV) {
            other_device = true;
            continue;
        }
        const core::TervaneError error = std::move(renamed).error().error;
        TRY(const bool again, transient_retry(context.port, error.code, attempt));
        if (again) continue;
        TRY(const ErrorAnswer answer, error_prompt(context, source.string(), destination.string(), error,
                                                   ElevationRequest{"move", source.string(), destination.string()}));
        if (answer == ErrorAnswer::skipped) return MoveOutcome{true, false, false};
        if (answer == ErrorAnswer::done_elevated) {
            // Whether the source is still there decides the result, not the answer alone.
            const bool completed = !exists(file_system, source);
            return MoveOutcome{!completed, completed, false};
        }
        // An answer other than skipped or done_elevated tries the rename again, with a fresh count
        // for transient_retry.
        attempt = 0;
    }

    // Another file system: copy, then delete the source only when nothing of it was left out.
    TRY(const bool copy_skipped, copy_tree(context, source, destination, depth));
    // The short circuit spares a partial copy the sync. Nothing has been deleted from the source
    // at this point.
    if (copy_skipped || !made_durable(context, destination)) return MoveOutcome{true, false, false};
    TRY(const bool delete_skipped, delete_tree(context, source, depth));
    const bool completed = !delete_skipped && !exists(file_system, source);
    return MoveOutcome{!completed, completed, !completed};
}

// Returns true for skipped and false for replaced. The create function follows the same
// convention, so a copy that left something out is rolled back just like one that failed.
core::Result<bool> replace_through_backup(RunContext& context, const fs::path& destination,
                                          const std::function<core::Result<bool>()>& create) {
    FileSystem& file_system = *context.control.file_system;
    const fs::path backup = backup_path(destination, context.job_id);
    TRY(const StepOutcome aside,
        guarded_step(context, {destination, backup, std::nullopt}, [&]() -> core::Result<void> {
            auto renamed = file_system.rename(destination, backup, RenameMode::no_replace);
            if (!renamed) return core::fail(std::move(renamed).error().error);
            return {};
        }));
    if (aside == StepOutcome::skipped) return true;

    // From here the old item exists only as the backup. The failure path below clears the
    // destination before renaming the backup to it, because a no_replace rename refuses a name
    // that is taken.
    auto created = create();
    if (created && !*created && made_durable(context, destination)) {
        (void)delete_tree_quietly(file_system, backup, never_stopped);
        return false;
    }
    // Runs to its end in a cancelled job too: a cancel is the usual way here.
    (void)delete_tree_quietly(file_system, destination, never_stopped);
    (void)file_system.rename(backup, destination, RenameMode::no_replace);
    if (!created) return core::fail(std::move(created).error());
    return true;
}

// Only warns and stops nothing. A total of zero or an unreadable free space gives no warning, and
// neither does an exact fit: 100 bytes needed with 100 available is silent, with 99 it warns.
void warn_if_low_disk_space(RunContext& context, const fs::path& destination_folder) {
    FileSystem& file_system = *context.control.file_system;
    const std::uint64_t needed = context.port.bytes_total();
    if (needed == 0) return;
    fs::path folder = destination_folder;
    // A destination folder that is yet to be created cannot be asked for its free space, so its
    // parent is asked, one level up only.
    if (!exists(file_system, folder)) {
        if (!folder.has_parent_path() || folder.parent_path() == folder) return;
        folder = folder.parent_path();
    }
    auto available = file_system.free_space(folder);
    if (!available || *available >= needed) return;
    add_job_warning(context, "Low disk space: " + std::to_string(needed) + " bytes are needed but only " +
                                 std::to_string(*available) + " bytes are available. The copy may fail part-way.");
}

}  // namespace tervane::ops
