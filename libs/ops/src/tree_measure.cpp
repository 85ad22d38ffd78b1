/*
 * Adds up a tree's bytes, files, folders and links without following links, so a link cycle cannot
 * trap the walk. Folders wait on an explicit stack with their depth, so deep nesting uses heap
 * rather than call stack, and one unreadable folder fails the whole measurement.
 */
#include "tervane/ops/tree_measure.hpp"

#include <limits>
#include <utility>
#include <vector>

namespace tervane::ops {
namespace {

// Compares the size with the room left before adding, as the sum itself could wrap. With 5 left
// below the maximum, a size of 10 gives the maximum and a size of 5 just fits.
void add_saturating(std::uint64_t& total, std::uint64_t size) {
    total = size > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                     : total + size;
}

// Reads one folder into the counts, pushing its subfolders.
core::Result<void> count_folder(FileSystem& file_system, const std::filesystem::path& folder, std::uint32_t depth,
                                TreeMeasure& counts,
                                std::vector<std::pair<std::filesystem::path, std::uint32_t>>& stack) {
    auto entries = file_system.read_folder(folder);
    if (!entries) return core::fail(std::move(entries).error().error);
    for (const auto& entry : *entries) {
        switch (entry.info.type) {
            case ItemType::link: ++counts.links; break;
            case ItemType::folder:
                ++counts.folders;
                stack.emplace_back(folder / entry.name, depth + 1);
                break;
            default: ++counts.files; add_saturating(counts.bytes, entry.info.size);
        }
    }
    return {};
}

}  // namespace

core::Result<TreeMeasure> measure_tree(FileSystem& file_system, const std::filesystem::path& path,
                                       const StopTest& stop) {
    auto top = file_system.metadata(path);
    if (!top) return core::fail(std::move(top).error().error);
    if (top->type == ItemType::link) return TreeMeasure{0, 0, 0, 1};
    if (top->type != ItemType::folder) return TreeMeasure{top->size, 1, 0, 0};

    // The top folder counts itself: with one 3-byte file and an empty subfolder inside, the result
    // is 3 bytes, 1 file, 2 folders and 0 links.
    TreeMeasure counts{0, 0, 1, 0};
    std::vector<std::pair<std::filesystem::path, std::uint32_t>> stack{{path, 0}};
    while (!stack.empty()) {
        // Moved out before the pop, because count_folder pushes onto this same stack and may
        // reallocate it.
        auto [folder, depth] = std::move(stack.back());
        stack.pop_back();
        if (stop && stop()) return core::fail(core::ErrorCode::Cancelled, "The operation was cancelled.");
        // The top has depth 0, so a folder at kMaxTreeDepth is still read and only one below it
        // fails.
        if (depth > kMaxTreeDepth) {
            auto error = core::new_tervane_error(core::ErrorCode::InvalidInput,
                                                 "The folder tree is too deep to process safely.");
            error.location = folder.string();
            return core::fail(std::move(error));
        }
        TRY_VOID(count_folder(file_system, folder, depth, counts, stack));
    }
    return counts;
}

}  // namespace tervane::ops
