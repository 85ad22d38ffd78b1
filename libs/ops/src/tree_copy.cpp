/*
 * Copies files, links and whole folders for a job, with the file system work run in guarded steps.
 * copy_tree looks at an item and hands it to copy_link, copy_file_step or copy_folder, and
 * copy_folder calls copy_tree again for its children one level deeper. The bool passed back up
 * means that something was skipped, while a cancel travels up as an error and ends the walk. A
 * folder's small files are copied before its other children.
 */
#include "tervane/ops/engine.hpp"
#include "tervane/ops/job_error.hpp"
#include "tervane/ops/name_rules.hpp"
#include "tervane/ops/prompts.hpp"
#include "tervane/ops/tree_measure.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

// Names the job's own operation, so these steps ask as "move" in a move job. copy_request says
// "copy" for a single file or link whatever the job is.
ElevationRequest walk_request(const RunContext& context, const fs::path& source, const fs::path& destination) {
    return {context.control.kind == OperationKind::move ? "move" : "copy", source.string(), destination.string()};
}

ElevationRequest copy_request(const fs::path& source, const fs::path& destination) {
    return {"copy", source.string(), destination.string()};
}

// The children of a folder in copy order: the small files first as one batch, then the rest.
struct Children {
    // Full source and destination pairs, as the batch copy takes them. The rest keeps bare names,
    // which copy_folder joins to both folders later.
    std::vector<std::pair<fs::path, fs::path>> small;
    std::vector<std::string> rest;
};

Children partition_children(FileSystem& file_system, const fs::path& source, const fs::path& destination,
                            const std::vector<std::string>& names) {
    Children children;
    for (const auto& name : names) {
        // An item whose metadata cannot be read goes to the rest, where copy_tree reads it again
        // inside a guarded step and the error can be handled. Links, folders and larger files go
        // there too.
        auto info = file_system.metadata(source / name);
        if (info && info->type == ItemType::file && info->size <= kSmallFileBytes)
            children.small.emplace_back(source / name, destination / name);
        else
            children.rest.push_back(name);
    }
    return children;
}

// Folds a child's result into its folder's: a cancel ends the walk, any other error only marks
// the folder skipped (the child asked about it where it happened).
core::Result<void> fold_child(core::Result<bool> child, bool& skipped) {
    if (child) {
        // Once set, the flag stays set: a later child that succeeds cannot clear it.
        skipped = skipped || *child;
        return {};
    }
    if (child.error().code == core::ErrorCode::Cancelled) return core::fail(std::move(child).error());
    skipped = true;
    return {};
}

core::Result<bool> copy_folder(RunContext& context, const fs::path& source, const fs::path& destination,
                               const ItemInfo& info, std::uint32_t depth) {
    FileSystem& file_system = *context.control.file_system;
    const ElevationRequest request = walk_request(context, source, destination);
    TRY(const StepOutcome created, guarded_step(context, {source, destination, request}, [&] {
            return plain_result(file_system.make_folder(destination, 0777));
        }));
    if (created == StepOutcome::skipped) return true;

    TRY(auto names, list_folder_sorted(context, source, request));
    // Without names the folder has been made but stays empty, so it must be reported as skipped.
    bool skipped = !names;
    const Children children = names ? partition_children(file_system, source, destination, *names) : Children{};
    // A single small file takes the ordinary way through copy_tree. The batch is used from two
    // files on.
    if (children.small.size() == 1) {
        TRY_VOID(fold_child(copy_tree(context, children.small[0].first, children.small[0].second, depth + 1), skipped));
    } else if (children.small.size() > 1) {
        TRY(const bool batch_skipped, copy_files_parallel(context, children.small));
        skipped = skipped || batch_skipped;
    }
    for (const auto& name : children.rest) {
        TRY_VOID(context.port.checkpoint());
        TRY_VOID(fold_child(copy_tree(context, source / name, destination / name, depth + 1), skipped));
    }
    // Done after the children, because creating them changes the folder's modification time.
    apply_folder_times(file_system, destination, info, context.control.preserve_timestamps);
    return skipped;
}

}  // namespace

// Copies one file and settles the case where its target name is taken. After "replace" the taken
// flag can no longer be set, so the next outcome is returned. After "keep both" the commit stays
// create_new with a new target, so another conflict asks again.
core::Result<StepOutcome> copy_file_step(RunContext& context, const fs::path& source, const fs::path& destination) {
    FileSystem& file_system = *context.control.file_system;
    const FileCopyContext copy = job_file_copy_context(context);
    fs::path target = destination;
    CopyCommit commit = CopyCommit::create_new;
    for (;;) {
        bool taken = false;
        TRY(const StepOutcome outcome,
            guarded_step(context, {source, target, copy_request(source, target)}, [&]() -> core::Result<void> {
                auto copied = copy_file(source, target, copy, commit);
                // Something else took the name while the data was copied: asked below, never overwritten.
                if (!copied && commit == CopyCommit::create_new && is_destination_taken(copied.error(), target)) {
                    // Returning success keeps guarded_step from handling the conflict as an error.
                    // The flag carries it out of the lambda to the prompt below.
                    taken = true;
                    return {};
                }
                return copied;
            }));
        if (!taken) return outcome;
        TRY(const ConflictAction action, conflict_prompt(context, source, target, false));
        switch (action) {
            case ConflictAction::replace: commit = CopyCommit::replace; break;
            case ConflictAction::keep_both:
                target = unique_sibling_path(target, false, [&](const fs::path& candidate) {
                    return file_system.metadata(candidate).has_value();
                });
                break;
            default: return StepOutcome::skipped;
        }
    }
}

core::Result<bool> copy_tree(RunContext& context, const fs::path& source, const fs::path& destination,
                             std::uint32_t depth) {
    FileSystem& file_system = *context.control.file_system;
    TRY_VOID(context.port.checkpoint());
    // The depth grows by one per folder level, so an item at exactly kMaxTreeDepth is still copied
    // and its children are not.
    if (depth > kMaxTreeDepth) {
        // Recorded on the item, so the user learns why the subtree is missing.
        auto error = core::with_location(core::new_tervane_error(core::ErrorCode::InvalidInput, kTooDeepToCopy),
                                         source.string());
        record_item_error(context, job_error_record(source.string(), error, destination.string()));
        return true;
    }
    context.port.set_current_path(source.string());

    ItemInfo info;
    TRY(const StepOutcome looked,
        guarded_step(context, {source, destination, walk_request(context, source, destination)},
                     [&]() -> core::Result<void> {
                         auto read = file_system.metadata(source);
                         if (!read) return core::fail(std::move(read).error().error);
                         info = *read;
                         return {};
                     }));
    // The info is filled in only when the step is done, so nothing below may run without it.
    if (looked != StepOutcome::done) return looked == StepOutcome::skipped;

    // A link is copied as a link and not descended into, so a link to a folder does not pull in
    // that folder's contents.
    if (info.type == ItemType::link) {
        TRY(const StepOutcome linked,
            guarded_step(context, {source, destination, copy_request(source, destination)},
                         [&] { return plain_result(copy_link(file_system, source, destination)); }));
        return linked == StepOutcome::skipped;
    }
    if (info.type != ItemType::folder) {
        TRY(const StepOutcome copied, copy_file_step(context, source, destination));
        return copied == StepOutcome::skipped;
    }
    return copy_folder(context, source, destination, info, depth);
}

}  // namespace tervane::ops
