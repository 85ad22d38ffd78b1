#include "tervane/core/io_error.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/file_copy.hpp"
#include "tervane/ops/item_transfer.hpp"
#include "tervane/ops/tree_measure.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

bool is_real_folder(FileSystem& file_system, const fs::path& path) {
    auto info = file_system.metadata(path);
    return info && info->type == ItemType::folder;
}

// A rename's failure shown against the path the step concerns.
core::Unexpected<core::TervaneError> failed_at(const FsError& failure, const fs::path& path) {
    if (failure.number == 0) return core::fail(core::with_location(failure.error, path.string()));
    return core::fail(core::error_from_errno(failure.number, path.string()));
}

}  // namespace

core::Result<bool> merge_folder(RunContext& context, bool is_move, const fs::path& source, const fs::path& destination,
                                std::uint32_t depth) {
    FileSystem& file_system = *context.control.file_system;
    const ElevationRequest request{is_move ? "move" : "copy", source.string(), destination.string()};
    TRY(const auto names, list_folder_sorted(context, source, request));
    if (!names) return true;

    bool any_skipped = false, all_moved = true;
    for (const auto& name : *names) {
        TRY_VOID(context.port.checkpoint());
        const fs::path entry = source / name, target = destination / name;
        // Folders on both sides merge level by level; below the depth limit the item copy asks
        // about the tree being too deep, so the recursion is bounded.
        if (depth < kMaxTreeDepth && is_real_folder(file_system, entry) && is_real_folder(file_system, target)) {
            TRY(const bool skipped, merge_folder(context, is_move, entry, target, depth + 1));
            if (skipped) any_skipped = true, all_moved = false;
            continue;
        }
        TRY(const ItemOutcome outcome, copy_or_move_item(context, is_move, entry, target, depth + 1));
        if (outcome.skipped()) any_skipped = true;
        if (outcome.result != ItemResult::done || context.control.item_had_error) all_moved = false;
    }
    // The source folder of a move goes only when nothing in it stayed behind.
    if (is_move && all_moved && !any_skipped) {
        TRY(const StepOutcome removed,
            guarded_step(context, {source, std::nullopt, ElevationRequest{"delete", source.string(), std::nullopt}},
                         [&]() -> core::Result<void> {
                             auto gone = file_system.remove_folder(source);
                             if (!gone) return failed_at(gone.error(), source);
                             return {};
                         }));
        if (removed == StepOutcome::skipped) any_skipped = true;
    }
    return any_skipped;
}

core::Result<StepOutcome> rename_case_only(RunContext& context, const fs::path& source, const fs::path& destination,
                                           const ElevationRequest& request) {
    FileSystem& file_system = *context.control.file_system;
    return guarded_step(context, {source, destination, request}, [&]() -> core::Result<void> {
        // The item's own name, renamed: never journalled, so recovery can never delete it.
        const fs::path temporary = part_file_path(source, "case");
        if (auto aside = file_system.rename(source, temporary, RenameMode::no_replace); !aside)
            return failed_at(aside.error(), source);
        if (auto renamed = file_system.rename(temporary, destination, RenameMode::no_replace); !renamed) {
            (void)file_system.rename(temporary, source, RenameMode::no_replace);
            return failed_at(renamed.error(), destination);
        }
        return {};
    });
}

}  // namespace tervane::ops
