/*
 * Bundles the runners for removal jobs and holds the loops that trash or delete a list of sources.
 * Both loops pass a checkpoint, mark the item active, act on it and finish it, using its position
 * in the list as the item index. The trash loop also records the source and the new entry's id in
 * the undo log.
 */
#include "tervane/ops/trash_tasks.hpp"

#include "tervane/ops/engine.hpp"
#include "tervane/ops/prompts.hpp"
#include "tervane/ops/trash_data_move.hpp"
#include "tervane/ops/trash_listing.hpp"
#include "tervane/ops/trash_recycle.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {

std::shared_ptr<const RemovalRunners> trash_removal_runners(const TrashContext& trash) {
    auto runners = std::make_shared<RemovalRunners>();
    // The lambdas copy the Trash context, so the runners do not depend on the caller's reference
    // staying alive.
    runners->trash = [trash](RunContext& context, const std::vector<std::string>& sources) {
        return run_trash_task(context, trash, sources);
    };
    runners->delete_items = run_delete_task;
    runners->restore = [trash](RunContext& context, const std::vector<std::string>& ids) {
        return run_restore_task(context, trash, ids);
    };
    runners->delete_from_trash = [trash](RunContext& context, const std::vector<std::string>& ids) {
        return run_delete_from_trash_task(context, trash, ids);
    };
    // Has to follow the assignment of delete_from_trash, whose runner is copied here. Emptying
    // therefore works on the ids it is given.
    runners->empty_trash = runners->delete_from_trash;
    return runners;
}

std::optional<TrashItem> find_trash_item(const TrashContext& trash, std::string_view id) {
    // The listing is read again on each call. The temporary lives until the loop ends, so the
    // match can be moved out of it.
    for (TrashItem& entry : list_recycle_bin(trash))
        if (entry.id == id) return std::move(entry);
    return std::nullopt;
}

core::Result<void> run_trash_task(RunContext& context, const TrashContext& trash,
                                  const std::vector<std::string>& sources) {
    for (std::uint64_t index = 0; index < sources.size(); ++index) {
        TRY_VOID(context.port.checkpoint());
        mark_item_active(context, index);
        const std::string& source = sources[index];
        for (std::uint32_t attempt = 0;;) {
            auto entry = recycle_path(trash, *context.control.file_system, source);
            if (entry) {
                context.undo_log.trashed.push_back({source, entry->id});
                report_item_bytes(context, index);
                finish_item(context, index, JobItemStatus::done);
                break;
            }
            core::TervaneError error = std::move(entry).error();
            // Tested first, so that a cancel ends the run without a retry or a prompt.
            if (error.code == core::ErrorCode::Cancelled) return core::fail(std::move(error));
            TRY(const bool again, transient_retry(context.port, error.code, attempt));
            if (again) continue;
            TRY(const ErrorAnswer answer, error_prompt(context, source, std::nullopt, error, std::nullopt));
            if (answer != ErrorAnswer::retry) {
                finish_item(context, index, JobItemStatus::failed);
                break;
            }
            // A retry chosen by the user gives transient_retry a fresh count.
            attempt = 0;
        }
    }
    return {};
}

core::Result<void> run_delete_task(RunContext& context, const std::vector<std::string>& sources) {
    for (std::uint64_t index = 0; index < sources.size(); ++index) {
        TRY_VOID(context.port.checkpoint());
        mark_item_active(context, index);
        // True means that something in the tree was kept: the item fails and its bytes are not
        // reported, although parts of it may already be gone.
        TRY(const bool skipped, delete_tree(context, sources[index]));
        if (!skipped) report_item_bytes(context, index);
        finish_item(context, index, skipped ? JobItemStatus::failed : JobItemStatus::done);
    }
    return {};
}

}  // namespace tervane::ops
