/*
 * Moves a trashed item's data back to a target path and tidies up when the move ends part way.
 * move_out_of_trash tries a rename first and falls back to copy, sync and delete between devices,
 * noting its progress in the caller's TrashDataMove. clear_incomplete_target and
 * put_back_set_aside decide from those flags, so they need the same object the move wrote to.
 */
#include "tervane/ops/trash_data_move.hpp"

#include <cerrno>
#include <vector>

#include "tervane/ops/file_copy.hpp"
#include "tervane/ops/job_error.hpp"
#include "tervane/ops/name_rules.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {

namespace fs = std::filesystem;

bool item_exists(FileSystem& file_system, const fs::path& path) { return file_system.metadata(path).has_value(); }

std::optional<fs::path> present_data(FileSystem& file_system, const TrashItem& entry) {
    if (entry.data_path && item_exists(file_system, *entry.data_path)) return entry.data_path;
    return std::nullopt;
}

// Climbs from the target until a folder exists, then makes the missing ones from the outermost in.
// For /a/b/c/file with only /a present, missing holds /a/b/c and then /a/b, so the reverse loop
// makes /a/b first. The first failure ends the loop and is not reported to the caller.
void make_parent_folders(FileSystem& file_system, const fs::path& target) {
    std::vector<fs::path> missing;
    // The root is its own parent, which ends the climb there; a relative path ends at the empty
    // path.
    for (fs::path folder = target.parent_path(); !folder.empty() && folder != folder.parent_path();
         folder = folder.parent_path()) {
        if (item_exists(file_system, folder)) break;
        missing.push_back(folder);
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder)
        if (!file_system.make_folder(*folder, 0777)) return;
}

void report_item_bytes(RunContext& context, std::uint64_t index) {
    const auto& planned = context.port.planned_items();
    const std::uint64_t bytes = index < planned.size() ? planned[index].bytes_total : 0;
    if (bytes > 0) context.port.report_bytes(static_cast<std::int64_t>(bytes));
}

core::Result<void> move_out_of_trash(RunContext& context, const fs::path& data, const fs::path& target,
                                     TrashDataMove& move) {
    FileSystem& file_system = *context.control.file_system;
    bool other_device = false;
    const StepSite site{data, target, ElevationRequest{"move", data.string(), target.string()}};
    TRY(const StepOutcome renamed, guarded_step(context, site, [&]() -> core::Result<void> {
            auto done = file_system.rename(data, target, RenameMode::no_replace);
            if (done) return {};
            // A rename cannot cross file systems. Returning success here keeps EXDEV from reaching
            // guarded_step as an error, and the flag selects the copy below.
            if (done.error().number == EXDEV) {
                other_device = true;
                return {};
            }
            return core::fail(std::move(done).error().error);
        }));
    if (renamed == StepOutcome::skipped) return {};
    if (!other_device) {
        move.completed = !item_exists(file_system, data);
        move.target_whole = move.completed;
        return {};
    }

    // An item that took the name since the check is never counted as the copy.
    move.copy_started = !item_exists(file_system, target);
    TRY(const bool copy_skipped, copy_tree(context, data, target));
    // Leaving here keeps target_whole false and the data in the Trash, so a copy that was started
    // counts as incomplete.
    if (copy_skipped) return {};
    // The data is given up only once its copy is on disk.
    if (auto synced = file_system.sync_file_system(target); !synced) {
        record_item_error(context, job_error_record(target.string(), synced.error().error));
        return {};
    }
    move.target_whole = true;
    // target_whole stays true even if this delete is skipped: the finished copy is then kept
    // although completed is false.
    TRY(const bool delete_skipped, delete_tree(context, data));
    move.completed = !delete_skipped && !item_exists(file_system, data);
    return {};
}

void clear_incomplete_target(RunContext& context, const fs::path& target, const TrashDataMove& move) {
    FileSystem& file_system = *context.control.file_system;
    if (move.copy_started && !move.target_whole && item_exists(file_system, target))
        (void)delete_tree_quietly(file_system, target, never_stopped);
}

void put_back_set_aside(RunContext& context, const fs::path& backup, const fs::path& target,
                        const TrashDataMove& move) {
    FileSystem& file_system = *context.control.file_system;
    clear_incomplete_target(context, target, move);
    fs::path name = target;
    // A whole target occupies the old name, so the backup gets a free sibling name. Otherwise it
    // goes back to the target name itself.
    if (move.target_whole) {
        const auto info = file_system.metadata(backup);
        name = unique_sibling_path(target, info && info->type == ItemType::folder,
                                   [&](const fs::path& candidate) { return item_exists(file_system, candidate); });
    }
    (void)file_system.rename(backup, name, RenameMode::no_replace);
}

}  // namespace tervane::ops
