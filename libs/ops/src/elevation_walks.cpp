/*
 * Copies or moves a whole tree without asking the user anything: the first failure ends the walk
 * and is returned. A move tries a plain rename first and falls back to copy, sync and delete,
 * using the copy walk for the first part.
 */
#include "tervane/ops/elevation_walks.hpp"

#include <algorithm>
#include <cerrno>

#include "tervane/ops/tree_measure.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {

namespace fs = std::filesystem;

core::Result<void> copy_tree_quietly(const fs::path& source, const fs::path& destination,
                                     const FileCopyContext& context, std::uint32_t depth) {
    FileSystem& file_system = *context.file_system;
    TRY_VOID(context.checkpoint());
    if (depth > kMaxTreeDepth)
        return core::fail(core::with_location(core::new_tervane_error(core::ErrorCode::InvalidInput, kTooDeepToCopy),
                                              source.string()));
    // A link is recognised before folders are, so it is copied as a link and the walk does not
    // descend through it.
    TRY(const ItemInfo info, plain_result(file_system.metadata(source)));
    if (info.type == ItemType::link) return plain_result(copy_link(file_system, source, destination));
    if (info.type != ItemType::folder) return copy_file(source, destination, context);

    // Listed before the destination is made, so an unreadable source folder leaves no empty copy
    // behind.
    TRY(auto names, plain_result(file_system.list(source)));
    TRY_VOID(plain_result(file_system.make_folder(destination, 0777)));
    std::sort(names.begin(), names.end());
    for (const auto& name : names) TRY_VOID(copy_tree_quietly(source / name, destination / name, context, depth + 1));
    // Must follow the children, because creating entries updates the folder's modification time.
    apply_folder_times(file_system, destination, info, context.preserve_timestamps);
    return {};
}

core::Result<void> move_tree_quietly(const fs::path& source, const fs::path& destination,
                                     const FileCopyContext& context) {
    FileSystem& file_system = *context.file_system;
    TRY_VOID(context.checkpoint());
    auto renamed = file_system.rename(source, destination, RenameMode::no_replace);
    if (renamed) return {};
    // Only EXDEV, a rename across file systems, can be solved by copying; other errors, such as an
    // existing destination, are final.
    if (renamed.error().number != EXDEV) return core::fail(std::move(renamed).error().error);

    TRY_VOID(copy_tree_quietly(source, destination, context));
    // The source goes only once its copy is on disk.
    TRY_VOID(plain_result(file_system.sync_file_system(destination)));
    return delete_tree_quietly(file_system, source, context.checkpoint);
}

}  // namespace tervane::ops
