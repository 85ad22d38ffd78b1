/*
 * Turns what a job logged into the steps that reverse it, and runs such steps as a job of their
 * own. The trash is reached through the functions of an UndoTrash, so the runner itself needs no
 * TrashContext. Step and job item share one index, so the running job must hold one item per step,
 * in the same order.
 */
#include "tervane/ops/undo_history.hpp"

#include "tervane/ops/engine.hpp"
#include "tervane/ops/task_list.hpp"
#include "tervane/ops/trash_listing.hpp"
#include "tervane/ops/trash_recycle.hpp"
#include "tervane/ops/trash_tasks.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

JobItemStatus step_status(const RunContext& context, StepOutcome outcome) {
    return item_status(context,
                       {std::nullopt, outcome == StepOutcome::skipped ? ItemResult::not_done : ItemResult::done});
}

// Enters the recycled item in this job's own undo log with its new trash id, from which
// undo_steps_from can later make a RestoreStep. A skipped step leaves no entry.
core::Result<JobItemStatus> run_recycle(RunContext& context, const UndoTrash& trash, const RecycleStep& step) {
    if (!trash.recycle) return core::fail(core::ErrorCode::Internal, kNoRunner);
    // Declared outside the step's lambda, which can return only success or an error and so has to
    // hand the id out this way.
    std::string trash_id;
    TRY(const StepOutcome outcome,
        guarded_step(context, {step.path, std::nullopt, std::nullopt}, [&]() -> core::Result<void> {
            TRY(trash_id, trash.recycle(*context.control.file_system, step.path));
            return {};
        }));
    if (outcome != StepOutcome::skipped) context.undo_log.trashed.push_back({step.path, std::move(trash_id)});
    return step_status(context, outcome);
}

}  // namespace

// Each step reverses one record: a move from /a to /b becomes a MoveStep from /b to /a, and a
// created or restored item is recycled. Trashed items come first, then moved, created and restored
// ones, and within each list the log's order is kept.
std::vector<UndoStep> undo_steps_from(const UndoLog& log) {
    std::vector<UndoStep> steps;
    steps.reserve(log.trashed.size() + log.moved.size() + log.created.size() + log.restored.size());
    for (const auto& trashed : log.trashed) steps.emplace_back(RestoreStep{trashed.trash_id, trashed.original_path});
    for (const auto& moved : log.moved) steps.emplace_back(MoveStep{moved.to, moved.from});
    for (const auto& created : log.created) steps.emplace_back(RecycleStep{created});
    for (const auto& restored : log.restored) steps.emplace_back(RecycleStep{restored.path});
    return steps;
}

HistoryEntrySummary history_summary(const HistoryEntry& entry) {
    return {entry.kind, entry.item_count, entry.destination_name};
}

std::shared_ptr<const UndoTrash> undo_trash_in(const TrashContext& context) {
    auto trash = std::make_shared<UndoTrash>();
    // Captures the context by value, as the returned functions may be called long after the
    // reference passed in has gone.
    trash->recycle = [context](FileSystem& file_system, const fs::path& path) -> core::Result<std::string> {
        TRY(auto item, recycle_path(context, file_system, path));
        return std::move(item.id);
    };
    trash->restore = [context](RunContext& run, const std::string& trash_id,
                               const std::string& original_path) -> core::Result<ItemOutcome> {
        TRY(const RestoreOutcome restored, restore_trash_item(run, context, trash_id, original_path));
        // A skip and a failure stay apart: the first becomes left_in_place, the second not_done,
        // and neither has a path.
        switch (restored.result) {
            case RestoreResult::restored: return ItemOutcome{restored.restored_path, ItemResult::done};
            case RestoreResult::skipped: return ItemOutcome{std::nullopt, ItemResult::left_in_place};
            case RestoreResult::failed: break;
        }
        return ItemOutcome{std::nullopt, ItemResult::not_done};
    };
    trash->list = [context] { return list_recycle_bin(context); };
    return trash;
}

core::Result<void> UndoSteps::run(RunContext& context) {
    // Stands in when no trash was given. Its functions are empty, so recycle and restore steps end
    // the job with Internal, while move steps still run.
    static const UndoTrash kNone;
    const UndoTrash& bin = trash ? *trash : kNone;
    // An error ends the job at that step and leaves the later ones unrun. A step that was merely
    // skipped only marks its item, and the loop goes on.
    for (std::uint64_t index = 0; index < steps.size(); ++index) {
        TRY_VOID(context.port.checkpoint());
        mark_item_active(context, index);
        const UndoStep& step = steps[index];
        if (const auto* recycle = std::get_if<RecycleStep>(&step)) {
            TRY(const JobItemStatus status, run_recycle(context, bin, *recycle));
            finish_item(context, index, status);
            continue;
        }
        ItemOutcome outcome;
        if (const auto* restore = std::get_if<RestoreStep>(&step)) {
            if (!bin.restore) return core::fail(core::ErrorCode::Internal, kNoRunner);
            TRY(outcome, bin.restore(context, restore->trash_id, restore->original_path));
        } else {
            const auto& move = std::get<MoveStep>(step);
            TRY(outcome, copy_or_move_item(context, true, move.from, move.to, 0));
        }
        finish_item(context, index, item_status(context, outcome), outcome.created_path);
    }
    return {};
}

}  // namespace tervane::ops
