// Trash entries put back: by the restore job at their original paths, and one at a time at a
// given path for the steps that undo or redo a move to the Trash.

#include "tervane/core/unicode_text.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/file_copy.hpp"
#include "tervane/ops/name_rules.hpp"
#include "tervane/ops/prompts.hpp"
#include "tervane/ops/trash_data_move.hpp"
#include "tervane/ops/trash_purge.hpp"
#include "tervane/ops/trash_tasks.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

core::TervaneError data_unavailable(std::optional<std::string> detail) {
    auto error = core::new_tervane_error(ErrorCode::NotFound, kTrashDataUnavailable);
    error.detail = std::move(detail);
    return error;
}

// Asks about an error that leaves nothing to retry; any answer fails the item.
core::Result<void> fail_item(RunContext& context, std::uint64_t index, const std::string& path,
                             const core::TervaneError& error) {
    // If the prompt itself fails, its error is returned and the item is not marked failed here.
    TRY(const ErrorAnswer answer, error_prompt(context, path, std::nullopt, error, std::nullopt));
    (void)answer;
    finish_item(context, index, JobItemStatus::failed);
    return {};
}

// With no_replace an item already at the backup path is an error and is not overwritten.
FsResult<void> set_aside(FileSystem& file_system, const fs::path& target, const fs::path& backup) {
    return file_system.rename(target, backup, RenameMode::no_replace);
}

// The entry is out of the Trash: its metadata file goes, and undo learns where it went.
void finish_restored_item(RunContext& context, std::uint64_t index, const TrashItem& entry, const fs::path& target) {
    // The data is already at its target by now, so a metadata file that cannot be removed adds a
    // warning and the item still ends as done.
    if (auto removed = delete_trash_metadata_file(*context.control.file_system, entry); !removed)
        add_job_warning(context, std::string(kTrashMetadataKept) + removed.error().message);
    context.undo_log.restored.push_back({entry.id, target.string()});
    report_item_bytes(context, index);
    finish_item(context, index, JobItemStatus::done, target.string());
}

// Replaces in an order that can be taken back: the old target is renamed to a backup, the entry is
// moved in, and the backup is deleted once the move is complete. After any other result of the
// move, put_back_set_aside runs before the function returns.
core::Result<void> replace_with_entry(RunContext& context, std::uint64_t index, const TrashItem& entry,
                                      const fs::path& data, const fs::path& target) {
    FileSystem& file_system = *context.control.file_system;
    const fs::path backup = backup_path(target, context.job_id);
    TRY(const StepOutcome aside, guarded_step(context, {target, backup, std::nullopt}, [&]() -> core::Result<void> {
            auto renamed = set_aside(file_system, target, backup);
            if (!renamed) return core::fail(std::move(renamed).error().error);
            return {};
        }));
    // The entry has not been touched yet, so there is nothing to put back.
    if (aside == StepOutcome::skipped) {
        finish_item(context, index, JobItemStatus::failed);
        return {};
    }
    TrashDataMove move;
    auto moved = move_out_of_trash(context, data, target, move);
    // Both tests are needed, because a move can return without an error and still be incomplete.
    // The result of deleting the backup is ignored, so a leftover backup does not fail an item
    // that has been restored.
    if (moved && move.completed) {
        (void)delete_tree_quietly(file_system, backup, never_stopped);
        finish_restored_item(context, index, entry, target);
        return {};
    }
    put_back_set_aside(context, backup, target, move);
    // An error goes up to run_restore_task and ends the whole run. An incomplete move without an
    // error fails this item alone, and the next one follows.
    if (!moved) return core::fail(std::move(moved).error());
    finish_item(context, index, JobItemStatus::failed);
    return {};
}

// Restores one entry at its recorded path. The entry, its data and the recorded path are checked
// in that order, and a failed check goes through fail_item before any folder is made. If the
// target exists, the answer decides between skipping, replacing and a free name beside it.
core::Result<void> restore_entry(RunContext& context, const TrashContext& trash, std::uint64_t index,
                                 const std::string& id) {
    FileSystem& file_system = *context.control.file_system;
    const auto entry = find_trash_item(trash, id);
    if (!entry) return fail_item(context, index, id, core::new_tervane_error(ErrorCode::NotFound, kTrashItemGone));
    const auto data = present_data(file_system, *entry);
    if (!data)
        return fail_item(context, index, entry->original_path,
                         data_unavailable(entry->error.value_or(std::string(kTrashDataMissing))));
    // A path made of blanks counts as no path. The prompt then names the entry by its id, as there
    // is no path to show.
    if (core::trim_blanks(entry->original_path).empty())
        return fail_item(context, index, entry->id,
                         core::new_tervane_error(ErrorCode::InvalidInput, kNoOriginalLocation));

    fs::path target = entry->original_path;
    make_parent_folders(file_system, target);
    if (item_exists(file_system, target)) {
        TRY(const ConflictAction action, conflict_prompt(context, *data, target, false));
        if (action == ConflictAction::skip) {
            finish_item(context, index, JobItemStatus::skipped);
            return {};
        }
        if (action == ConflictAction::replace) return replace_with_entry(context, index, *entry, *data, target);
        // Reached for answers other than skip and replace: the existing item stays and the entry
        // takes a free sibling name. The kind tells the name search whether it deals with a
        // folder.
        target = unique_sibling_path(target, entry->kind == "folder", name_taken_in(*context.control.file_system));
    }
    TrashDataMove move;
    auto moved = move_out_of_trash(context, *data, target, move);
    if (moved && move.completed) {
        finish_restored_item(context, index, *entry, target);
        return {};
    }
    // Gets the same move object that the move was given, and runs before both returns below so
    // that neither bypasses the clean-up.
    clear_incomplete_target(context, target, move);
    if (!moved) return core::fail(std::move(moved).error());
    finish_item(context, index, JobItemStatus::failed);
    return {};
}

// The end of a restored undo step: the metadata file goes (a failure is only a warning of the
// run) and undo learns where the entry went.
RestoreOutcome restored_at(RunContext& context, const TrashItem& entry, const fs::path& target) {
    // Unlike finish_restored_item this finishes no job item: the caller gets the outcome instead,
    // and a warning goes straight into the context's list.
    if (auto removed = delete_trash_metadata_file(*context.control.file_system, entry); !removed)
        context.warnings.push_back(std::string(kTrashMetadataKept) + removed.error().message);
    context.undo_log.restored.push_back({entry.id, target.string()});
    return {RestoreResult::restored, target.string()};
}

constexpr RestoreOutcome kRestoreFailed{RestoreResult::failed, std::nullopt};

}  // namespace

core::Result<void> run_restore_task(RunContext& context, const TrashContext& trash,
                                    const std::vector<std::string>& ids) {
    for (std::uint64_t index = 0; index < ids.size(); ++index) {
        // Comes before the item is marked active, so a stop here leaves this item and the later
        // ones unmarked.
        TRY_VOID(context.port.checkpoint());
        mark_item_active(context, index);
        TRY_VOID(restore_entry(context, trash, index, ids[index]));
    }
    return {};
}

// Restores one entry at the wanted path, which is used in place of the recorded one. The result is
// an outcome instead of an item state, and it carries the final path when the entry was restored.
// A prompt that fails, or a move that returns an error, comes back as an error.
core::Result<RestoreOutcome> restore_trash_item(RunContext& context, const TrashContext& trash, std::string_view id,
                                                const fs::path& wanted) {
    FileSystem& file_system = *context.control.file_system;
    std::optional<TrashItem> entry = find_trash_item(trash, id);
    // The body runs at most once: a retry looks the entry up one more time, and a second miss ends
    // as failed.
    while (!entry) {
        TRY(const ErrorAnswer answer,
            error_prompt(context, wanted.string(), std::nullopt,
                         core::new_tervane_error(ErrorCode::NotFound, kTrashItemUnavailable), std::nullopt));
        if (answer != ErrorAnswer::retry) return kRestoreFailed;
        entry = find_trash_item(trash, id);
        if (!entry) return kRestoreFailed;
    }
    const auto data = present_data(file_system, *entry);
    if (!data) {
        TRY(const ErrorAnswer answer,
            error_prompt(context, wanted.string(), std::nullopt, data_unavailable(std::nullopt), std::nullopt));
        (void)answer;
        return kRestoreFailed;
    }

    fs::path target = wanted;
    make_parent_folders(file_system, target);
    if (item_exists(file_system, target)) {
        TRY(const ConflictAction action, conflict_prompt(context, *data, target, false));
        if (action == ConflictAction::skip) return RestoreOutcome{RestoreResult::skipped, std::nullopt};
        if (action == ConflictAction::replace) {
            const fs::path backup = backup_path(target, context.job_id);
            // This rename does not run in a guarded step as the one in replace_with_entry does,
            // and a failure does not end the function. The flag decides later whether there is a
            // backup to delete or to put back.
            const bool aside = set_aside(file_system, target, backup).has_value();
            TrashDataMove move;
            auto moved = move_out_of_trash(context, *data, target, move);
            if (moved && move.completed) {
                if (aside) (void)delete_tree_quietly(file_system, backup, never_stopped);
                return restored_at(context, *entry, target);
            }
            // Without a set-aside item the target is someone else's: nothing there is touched.
            if (aside) put_back_set_aside(context, backup, target, move);
            if (!moved) return core::fail(std::move(moved).error());
            return kRestoreFailed;
        }
        target = unique_sibling_path(target, entry->kind == "folder", name_taken_in(*context.control.file_system));
    }
    TrashDataMove move;
    auto moved = move_out_of_trash(context, *data, target, move);
    if (moved && move.completed) return restored_at(context, *entry, target);
    clear_incomplete_target(context, target, move);
    // The clean-up has run by now. An error is passed up, while an incomplete move without one
    // becomes the failed outcome.
    if (!moved) return core::fail(std::move(moved).error());
    return kRestoreFailed;
}

}  // namespace tervane::ops
