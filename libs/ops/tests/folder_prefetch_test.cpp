/*
 * Walks a small folder tree through the prefetcher and compares each listing with a direct read of
 * the same folder. Both go through one fault layer, so a refused or slow folder is the same for
 * both. The walk keeps its own stack and announces subfolders in the order it will take them. It
 * runs with and without threads, and to the end or cut short.
 */
#include "tervane/ops/folder_prefetch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "tervane/ops/fault_file_system.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::TempDir;

// The listing must hold a value, as it is dereferenced unchecked. A set is used so that the order
// of entries does not count.
std::set<std::string> names_of(const FsResult<std::vector<FolderEntry>>& listing) {
    std::set<std::string> names;
    for (const auto& entry : *listing) names.insert(entry.name);
    return names;
}

// A walk that takes folders depth first, each folder's subfolders asked for ahead, gets what
// read_folder gives, also for a folder that is slow to read and one that cannot be read; with or
// without threads, and when it stops with folders still queued and read.
TEST(FolderPrefetch, AWalkGetsWhatReadFolderGives) {
    TempDir dir;
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            test_support::write_file(dir / "top" / std::to_string(a) / std::to_string(b) / "f", "x");
    // Neither rule has a count: each folder is read twice, by the prefetcher and directly, and
    // both reads must meet the same fault.
    const std::vector<FaultRule> rules = {
        {FsOp::list, (dir / "top" / "1").string(), EACCES, std::nullopt, 0ms},
        {FsOp::list, (dir / "top" / "2" / "3").string(), std::nullopt, std::nullopt, 30ms},
    };
    auto faults = std::make_shared<FaultFileSystem>(linux_file_system(), rules);

    for (const std::size_t threads : {std::size_t{0}, core::kPrefetchThreads}) {
        // 1000 is more than the tree holds, so that walk ends by itself; 3 leaves folders asked
        // for but not taken when the prefetcher is destroyed.
        for (const std::size_t stop_after : {std::size_t{1000}, std::size_t{3}}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, stopping after " << stop_after);
            core::FolderPrefetch<FolderEntries> folders(folder_reader(*faults), threads);
            std::vector<fs::path> stack{dir / "top"};
            std::size_t taken = 0;
            while (!stack.empty() && taken++ < stop_after) {
                const fs::path folder = stack.back();
                stack.pop_back();
                auto listing = folders.take(folder);
                auto expected = faults->read_folder(folder);
                ASSERT_EQ(listing.has_value(), expected.has_value()) << folder;
                if (!listing) {
                    EXPECT_EQ(listing.error().number, EACCES);
                    continue;
                }
                EXPECT_EQ(names_of(listing), names_of(expected)) << folder;
                std::vector<fs::path> subfolders;
                for (const auto& entry : *listing)
                    if (entry.info.type == ItemType::folder) subfolders.push_back(folder / entry.name);
                // The stack is popped from its end, so the last name is taken first. The list for
                // `ahead` is reversed to match.
                std::sort(subfolders.begin(), subfolders.end());
                stack.insert(stack.end(), subfolders.begin(), subfolders.end());
                folders.ahead({subfolders.rbegin(), subfolders.rend()});
            }
            if (stop_after == 1000) {
                // The top, its 6 folders, and 6 more below each of them except `1`, which cannot
                // be listed: 37. An empty stack ends the loop before the counter is raised again.
                EXPECT_EQ(taken, 1 + 6 + 5 * 6);
            }
        }
    }
}

}  // namespace
}  // namespace tervane::ops
