/*
 * Adds up the file sizes of a folder's tree using an explicit stack, so a deep tree costs heap and
 * not call stack. After each listing the prefetcher is told which folders come next, in the order
 * the loop will take them.
 */
#include "content/folder_totals.hpp"

#include <limits>
#include <vector>

#include "tervane/ops/folder_prefetch.hpp"

namespace tervane::desktop {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Compares with the room left, because a + b could already have wrapped. With a at kMax - 1, b = 1
// gives exactly kMax and b = 2 is held there.
std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) { return b > kMax - a ? kMax : a + b; }

}  // namespace

std::uint64_t size_on_disk_of(std::uint64_t length) {
    if (length == 0) return 0;
    // 4096 bytes make 1 unit and 4097 make 2, so 8192 on disk. Dividing first avoids the overflow
    // that adding 4095 to a huge length would cause.
    const std::uint64_t units = length / kAllocationUnit + (length % kAllocationUnit != 0 ? 1 : 0);
    return units > kMax / kAllocationUnit ? kMax : units * kAllocationUnit;
}

FolderTotals folder_totals(ops::FileSystem& file_system, const std::filesystem::path& folder) {
    FolderTotals totals;
    std::uint64_t counted = 0;
    std::vector<std::filesystem::path> stack{folder};
    core::FolderPrefetch<ops::FolderEntries> folders(ops::folder_reader(file_system));
    while (!stack.empty()) {
        const std::filesystem::path current = std::move(stack.back());
        stack.pop_back();
        auto entries = folders.take(current);
        if (!entries) continue;
        // Marks where this folder's children start, so only they are announced: with 3 folders
        // waiting and 2 found, the top 2.
        const std::size_t below = stack.size();
        for (const auto& entry : *entries) {
            // Links and folders count towards the limit too; entry 50001 ends the walk before its
            // size is added.
            if (++counted > kFolderWalkEntryLimit) return totals;
            switch (entry.info.type) {
                case ops::ItemType::link: break;
                case ops::ItemType::folder: stack.push_back(current / entry.name); break;
                default:
                    totals.size = add_saturating(totals.size, entry.info.size);
                    totals.size_on_disk = add_saturating(totals.size_on_disk, size_on_disk_of(entry.info.size));
                    break;
            }
        }
        // The stack is taken from its top, so the folder pushed last is read first.
        folders.ahead({stack.rbegin(), stack.rend() - static_cast<std::ptrdiff_t>(below)});
    }
    return totals;
}

}  // namespace tervane::desktop
