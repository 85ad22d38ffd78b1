/*
 * Deletes trees from the bottom up, in two ways. delete_tree serves jobs: its file system work
 * goes through guarded steps, and the bool it returns says that something was kept.
 * delete_tree_quietly asks nothing and stops at the first error. Both pass a checkpoint for each
 * item and refuse to go deeper than kMaxTreeDepth.
 */
#include "tervane/ops/engine.hpp"
#include "tervane/ops/prompts.hpp"
#include "tervane/ops/tree_measure.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

core::TervaneError too_deep(const fs::path& path) {
    return core::with_location(core::new_tervane_error(core::ErrorCode::InvalidInput, kTooDeepToDelete), path.string());
}

// Links are removed as links: their targets are never touched.
FsResult<void> remove_item(FileSystem& file_system, const fs::path& path, ItemType type) {
    // Both callers remove a folder's children before they get here with the folder itself.
    return type == ItemType::folder ? file_system.remove_folder(path) : file_system.remove_file(path);
}

}  // namespace

core::Result<bool> delete_tree(RunContext& context, const fs::path& path, std::uint32_t depth) {
    FileSystem& file_system = *context.control.file_system;
    TRY_VOID(context.port.checkpoint());
    if (depth > kMaxTreeDepth) {
        // Whatever the answer is, the item is kept. If the prompt itself fails, that error ends
        // the walk.
        TRY(const ErrorAnswer answer, error_prompt(context, path.string(), std::nullopt, too_deep(path), std::nullopt));
        (void)answer;
        return true;
    }
    context.port.set_current_path(path.string());
    // One site serves the look and the removal, and its request also goes to the listing, so all
    // three name the same path.
    const StepSite site{path, std::nullopt, ElevationRequest{"delete", path.string(), std::nullopt}};

    ItemInfo info;
    TRY(const StepOutcome looked, guarded_step(context, site, [&]() -> core::Result<void> {
            auto read = file_system.metadata(path);
            if (!read) return core::fail(std::move(read).error().error);
            info = *read;
            return {};
        }));
    if (looked != StepOutcome::done) return looked == StepOutcome::skipped;

    if (info.type == ItemType::folder) {
        TRY(const auto names, list_folder_sorted(context, path, site.request));
        // Without a listing the contents are unknown, so the folder is reported as kept and its
        // removal is not tried.
        if (!names) return true;
        bool skipped = false;
        for (const auto& name : *names) {
            TRY_VOID(context.port.checkpoint());
            TRY(const bool child_skipped, delete_tree(context, path / name, depth + 1));
            skipped = skipped || child_skipped;
        }
        // A kept child keeps every folder above it.
        if (skipped) return true;
    }
    TRY(const StepOutcome removed,
        guarded_step(context, site, [&] { return plain_result(remove_item(file_system, path, info.type)); }));
    return removed == StepOutcome::skipped;
}

core::Result<void> delete_tree_quietly(FileSystem& file_system, const fs::path& path, const Checkpoint& checkpoint,
                                       std::uint32_t depth) {
    TRY_VOID(checkpoint());
    if (depth > kMaxTreeDepth) return core::fail(too_deep(path));
    // The lambda turns the file system's error into the core error type, which TRY can then pass
    // on.
    TRY(const ItemInfo info, [&]() -> core::Result<ItemInfo> {
        auto read = file_system.metadata(path);
        if (!read) return core::fail(std::move(read).error().error);
        return *read;
    }());
    if (info.type == ItemType::folder) {
        auto names = file_system.list(path);
        if (!names) return core::fail(std::move(names).error().error);
        // The first child that fails ends the walk. Siblings removed before it stay removed, and
        // the folder itself remains.
        for (const auto& name : *names) TRY_VOID(delete_tree_quietly(file_system, path / name, checkpoint, depth + 1));
    }
    return plain_result(remove_item(file_system, path, info.type));
}

}  // namespace tervane::ops
