/*
 * Adds up the bytes below the requested paths and writes the results as a JSON object.
 * measure_folder_sizes takes the paths in order and hands them to measure_path_size, which answers
 * for a file from its metadata and sends a folder to measure_folder. A cancel seen inside a walk
 * travels back as Measured::stopped, which ends the outer loop as well.
 */
#include "browsing/folder_sizes.hpp"

#include <limits>
#include <utility>
#include <vector>

#include "browsing/directory_entry.hpp"

namespace tervane::desktop {
namespace {

struct Measured {
    std::optional<std::uint64_t> size;
    bool stopped = false;  // the cancel was seen: nothing after this path is measured
};

// Holds at the maximum instead of wrapping: with a two below the maximum and b = 5, max - a is 2,
// 5 is larger, so the maximum comes back.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

Measured measure_folder(FolderSource& source, const std::string& root, const std::atomic<bool>& cancelled) {
    std::vector<std::pair<std::string, std::uint32_t>> stack{{root, 0}};
    std::uint64_t total = 0;
    while (!stack.empty()) {
        // Moved out before pop_back, since a later emplace_back may reallocate the stack while
        // folder is still in use.
        auto [folder, depth] = std::move(stack.back());
        stack.pop_back();
        if (cancelled.load(std::memory_order_relaxed)) return {std::nullopt, true};
        auto enumeration = source.open(folder);
        if (!enumeration) continue;
        while (auto next = (*enumeration)->next()) {
            if (!*next) continue;
            if (cancelled.load(std::memory_order_relaxed)) return {std::nullopt, true};
            const FsEntry& entry = **next;
            switch (entry.metadata.type) {
                case FsEntryType::symlink: break;
                case FsEntryType::folder:
                    // The root is depth 0, so a folder at depth 64 still has its files counted,
                    // but its subfolders are not pushed.
                    if (depth < kMaxFolderSizeDepth) stack.emplace_back(child_path(folder, entry.name), depth + 1);
                    break;
                default: total = saturating_add(total, entry.metadata.size);
            }
        }
    }
    return {total, false};
}

Measured measure_path_size(FolderSource& source, const std::string& path, const std::atomic<bool>& cancelled) {
    const auto metadata = source.metadata(path, false);
    if (!metadata || metadata->type == FsEntryType::symlink) return {};
    if (metadata->type != FsEntryType::folder) return {metadata->size};
    return measure_folder(source, path, cancelled);
}

}  // namespace

FolderSizes measure_folder_sizes(FolderSource& source, std::span<const std::string> paths,
                                 const std::atomic<bool>& cancelled) {
    FolderSizes out;
    for (const auto& path : paths.first(std::min(paths.size(), kMaxFolderSizePaths))) {
        if (cancelled.load(std::memory_order_relaxed)) break;
        const Measured measured = measure_path_size(source, path, cancelled);
        // A path whose walk was cut short by a cancel is stored as null, not as a partial sum; a
        // repeated path keeps its last result.
        out.sizes.insert_or_assign(path, measured.size);
        if (measured.stopped) break;
    }
    return out;
}

}  // namespace tervane::desktop

namespace tervane::core::json {

void Codec<desktop::FolderSizes>::write(Writer& writer, const desktop::FolderSizes& value) {
    writer.begin_object();
    for (const auto& [path, size] : value.sizes) {
        writer.key(path);
        Codec<std::optional<std::uint64_t>>::write(writer, size);
    }
    writer.end_object();
}

}  // namespace tervane::core::json
