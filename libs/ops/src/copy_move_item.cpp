#include "tervane/ops/item_transfer.hpp"

#include <fmt/format.h>

#include "tervane/ops/engine.hpp"
#include "tervane/ops/file_copy.hpp"
#include "tervane/ops/name_rules.hpp"
#include "tervane/ops/path_safety.hpp"
#include "tervane/ops/prompts.hpp"
#include "tervane/ops/tree_measure.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

struct TreeOutcome {
    bool skipped = false;
    bool destination_exists = false;
    bool original_kept = false;
};

core::Result<TreeOutcome> copy_or_move_tree(RunContext& context, bool is_move, const fs::path& source,
                                            const fs::path& destination, std::uint32_t depth) {
    bool skipped = false, original_kept = false;
    if (is_move) {
        TRY(const MoveOutcome moved, move_tree(context, source, destination, depth));
        skipped = moved.skipped;
        original_kept = moved.original_kept;
    } else {
        TRY(skipped, copy_tree(context, source, destination, depth));
    }
    return TreeOutcome{skipped, context.control.file_system->metadata(destination).has_value(), original_kept};
}

ItemOutcome placed(const fs::path& target, bool skipped) {
    return {target.string(), skipped ? ItemResult::not_done : ItemResult::done};
}

ItemOutcome not_done() { return {std::nullopt, ItemResult::not_done}; }

// Failing the item would hide a whole copy that stands at the target; the user is told that
// the item now exists twice.
ItemOutcome original_kept(RunContext& context, const fs::path& source, const fs::path& target) {
    add_job_warning(context, fmt::format(kMoveKeptOriginal, source.string(), target.string()));
    return {target.string(), ItemResult::original_kept};
}

// At most this many top-level files go to the copy threads as one batch, so that the items'
// statuses follow the copy closely.
constexpr std::size_t kItemBatchFiles = 256;

struct BatchItem {
    std::uint64_t index;
    fs::path source, target;
};

std::string item_name(const RunContext& context, const std::vector<std::string>& sources, std::uint64_t index) {
    const auto& planned = context.port.planned_items();
    return index < planned.size() ? planned[index].name : final_name(sources[index]).value_or("");
}

// From `index` on, the items that are small regular files with nothing at their targets: copied
// together as a folder's small files are, so a job of many files neither copies them one at a
// time nor journals a part name for each. Anything else ends the run and takes the item's path.
std::vector<BatchItem> small_new_files_from(RunContext& context, const std::vector<std::string>& sources,
                                            const fs::path& destination, std::uint64_t index) {
    FileSystem& file_system = *context.control.file_system;
    std::vector<BatchItem> run;
    for (; index < sources.size() && run.size() < kItemBatchFiles; ++index) {
        const fs::path source = sources[index], target = destination / item_name(context, sources, index);
        const auto info = file_system.metadata(source);
        if (!info || info->type != ItemType::file || info->size > kSmallFileBytes) break;
        if (is_case_only_rename(source, target) || file_system.metadata(target)) break;
        run.push_back({index, source, target});
    }
    return run;
}

// A cancel during the batch keeps the files copied whole as done items (undo removes them);
// the rest end cancelled with the job.
core::Result<void> copy_item_batch(RunContext& context, const std::vector<BatchItem>& batch) {
    std::vector<std::pair<fs::path, fs::path>> pairs;
    pairs.reserve(batch.size());
    for (const auto& item : batch) pairs.emplace_back(item.source, item.target);
    const std::vector<BatchCopy> copies = copy_files_batch(context, pairs);
    const bool cancelled = context.control.flags->cancel.load();
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const auto& [index, source, target] = batch[i];
        const bool whole = copies[i].ran && !copies[i].error;
        if (cancelled && !whole) continue;
        mark_item_active(context, index);
        StepOutcome copied = StepOutcome::done;
        if (!whole) {
            TRY(copied, settle_batch_copy(context, source, target, copies[i]));
        }
        ItemOutcome outcome = not_done();
        // A whole copy was linked in under its name; a settled one may have left nothing.
        if (whole || context.control.file_system->metadata(target)) {
            record_undo_fact(context, false, source, target);
            outcome = placed(target, copied == StepOutcome::skipped);
        }
        finish_item(context, index, item_status(context, outcome), outcome.created_path);
    }
    if (cancelled) return core::fail(core::ErrorCode::Cancelled, kCancelledMessage);
    return {};
}

}  // namespace

JobItemStatus item_status(const RunContext& context, const ItemOutcome& outcome) {
    switch (outcome.result) {
        case ItemResult::left_in_place: return JobItemStatus::skipped;
        case ItemResult::not_done: return JobItemStatus::failed;
        case ItemResult::original_kept: return JobItemStatus::done;
        case ItemResult::done: break;
    }
    return context.control.item_had_error ? JobItemStatus::failed : JobItemStatus::done;
}

void record_undo_fact(RunContext& context, bool is_move, const fs::path& source, const fs::path& destination) {
    auto& log = context.undo_log;
    if (is_move && !context.control.file_system->metadata(source)) {
        log.moved.push_back({source.string(), destination.string()});
        return;
    }
    // A destination that the job replaced after making it itself is listed once.
    for (; context.undo_indexed < log.created.size(); ++context.undo_indexed)
        context.undo_created_seen.insert(fs::path(log.created[context.undo_indexed]));
    if (!context.undo_created_seen.insert(destination).second) return;
    log.created.push_back(destination.string());
    context.undo_indexed = log.created.size();
}

core::Result<ItemOutcome> copy_or_move_item(RunContext& context, bool is_move, const fs::path& source,
                                            const fs::path& target, std::uint32_t depth) {
    FileSystem& file_system = *context.control.file_system;
    TRY_VOID(context.port.checkpoint());
    if (depth > kMaxTreeDepth) {
        auto error = core::with_location(core::new_tervane_error(core::ErrorCode::InvalidInput, kTooDeepToCopy),
                                         source.string());
        TRY(const ErrorAnswer answer, error_prompt(context, source.string(), target.string(), error, std::nullopt));
        (void)answer;
        return not_done();
    }
    context.port.set_current_path(source.string());

    ItemInfo info;
    TRY(const StepOutcome looked, guarded_step(context, {source, target, std::nullopt}, [&]() -> core::Result<void> {
            auto read = file_system.metadata(source);
            if (!read) return core::fail(core::with_location(std::move(read).error().error, source.string()));
            info = *read;
            return {};
        }));
    if (looked != StepOutcome::done) return not_done();

    if (is_case_only_rename(source, target)) {
        // A copy onto another spelling of the item itself is the item: left in place below.
        if (is_move) {
            TRY(const StepOutcome renamed,
                rename_case_only(context, source, target, ElevationRequest{"move", source.string(), target.string()}));
            if (renamed == StepOutcome::skipped) return not_done();
            context.undo_log.moved.push_back({source.string(), target.string()});
            return placed(target, false);
        }
    }

    auto existing = file_system.metadata(target);
    if (!existing) {
        TRY(const TreeOutcome tree, copy_or_move_tree(context, is_move, source, target, depth));
        if (!tree.destination_exists) return not_done();
        record_undo_fact(context, is_move, source, target);
        if (tree.original_kept) return original_kept(context, source, target);
        return placed(target, tree.skipped);
    }
    // The target is the item itself (the folder it is in, or a second link of it).
    if (same_resolved_path(source, target)) return ItemOutcome{std::nullopt, ItemResult::left_in_place};

    const bool folders = info.type == ItemType::folder && existing->type == ItemType::folder;
    TRY(const ConflictAction action, conflict_prompt(context, source, target, folders));
    switch (action) {
        case ConflictAction::replace: {
            if (!is_move && info.type == ItemType::file && existing->type == ItemType::file) {
                // The copy swaps with the old file once it is whole: the name never stands empty.
                const FileCopyContext copy = job_file_copy_context(context);
                TRY(const StepOutcome copied,
                    guarded_step(context, {source, target, ElevationRequest{"copy", source.string(), target.string()}},
                                 [&] { return copy_file(source, target, copy, CopyCommit::replace); }));
                if (copied == StepOutcome::skipped) return not_done();
                record_undo_fact(context, is_move, source, target);
                return placed(target, false);
            }
            bool destination_exists = false;
            TRY(const bool skipped, replace_through_backup(context, target, [&]() -> core::Result<bool> {
                    TRY(const TreeOutcome tree, copy_or_move_tree(context, is_move, source, target, depth));
                    destination_exists = tree.destination_exists;
                    return tree.skipped;
                }));
            if (skipped) return not_done();
            if (destination_exists) record_undo_fact(context, is_move, source, target);
            return placed(target, false);
        }
        case ConflictAction::keep_both: {
            const fs::path free = unique_sibling_path(target, info.type == ItemType::folder, [&](const fs::path& name) {
                return file_system.metadata(name).has_value();
            });
            return copy_or_move_item(context, is_move, source, free, depth + 1);
        }
        case ConflictAction::merge: {
            TRY(const bool skipped, merge_folder(context, is_move, source, target, depth));
            return placed(target, skipped);
        }
        case ConflictAction::skip:
        case ConflictAction::count: break;
    }
    return ItemOutcome{std::nullopt, ItemResult::left_in_place};
}

core::Result<void> copy_items_into(RunContext& context, bool is_move, const std::vector<std::string>& sources,
                                   const fs::path& destination) {
    for (std::uint64_t index = 0; index < sources.size();) {
        TRY_VOID(context.port.checkpoint());
        if (!is_move) {
            if (const auto batch = small_new_files_from(context, sources, destination, index); batch.size() > 1) {
                TRY_VOID(copy_item_batch(context, batch));
                index += batch.size();
                continue;
            }
        }
        mark_item_active(context, index);
        const fs::path target = destination / item_name(context, sources, index);
        TRY(const ItemOutcome outcome, copy_or_move_item(context, is_move, sources[index], target, 0));
        finish_item(context, index, item_status(context, outcome), outcome.created_path);
        ++index;
    }
    return {};
}

}  // namespace tervane::ops
