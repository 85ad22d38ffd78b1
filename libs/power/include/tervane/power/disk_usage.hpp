/*
 * Holds the records for one usage scan, the function that runs it, and the tables that tie each
 * record to JSON. A DiskUsageRequest goes in with a FileSystem, and core::Result brings back
 * either a DiskUsageReport or an error. The report owns its whole tree by value, so it stays
 * usable after the FileSystem is gone. The Fields specializations pair JSON keys with members, and
 * the extern template lines keep the codec bodies out of the files that include this header.
 */
#pragma once
// Disk usage below one folder: a tree of folder and file nodes with summed sizes and counts,
// largest first, from names and attributes only. Links and mounts below the root are skipped;
// a file with several names counts once.

#include <cstdint>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::power {

inline constexpr std::size_t kMaxUsageChildren = 256;

// A request decoded or built with nothing but a root keeps the limits given here. The root itself
// starts out empty, so the caller has to set it.
struct DiskUsageRequest {
    std::string root{};
    std::uint64_t max_entries = 200000;
    std::uint32_t max_depth = 32;
    bool include_hidden = false;
};

// Recursive by value: a vector may name its own enclosing type while that type is still
// incomplete, since C++17. Copying a node copies its whole subtree, so pass nodes by reference or
// move them.
struct DiskUsageNode {
    std::string name{};
    std::string path{};
    std::string kind{};
    std::uint64_t size = 0;
    std::uint64_t file_count = 0;
    std::uint64_t folder_count = 0;
    // Kept on each node beside the report's own flag, so a reader can tell which folder is cut
    // short.
    bool truncated = false;
    std::vector<DiskUsageNode> children{};
};

struct DiskUsageReport {
    DiskUsageNode root{};
    std::uint64_t total_size = 0;
    std::uint64_t total_files = 0;
    std::uint64_t total_folders = 0;
    std::uint64_t symlinks_skipped = 0;
    std::uint64_t hardlinks_deduped = 0;
    bool truncated = false;
    // Warnings travel inside a successful report, so a Result that holds a value can still carry
    // problems to show.
    std::vector<std::string> warnings{};
};

core::Result<DiskUsageReport> scan_disk_usage(ops::FileSystem& file_system, const DiskUsageRequest& request);

}  // namespace tervane::power

namespace tervane::core::json {

// The quoted keys are the JSON contract: a C++ member can be renamed freely, but changing
// "maxEntries" breaks whoever sends or reads it.
template <>
struct Fields<power::DiskUsageRequest> {
    using T = power::DiskUsageRequest;
    static constexpr std::string_view name = "DiskUsageRequest";
    static constexpr auto list = std::tuple{field("root", &T::root), field("maxEntries", &T::max_entries),
                                            field("maxDepth", &T::max_depth),
                                            field("includeHidden", &T::include_hidden)};
};
// Stops implicit instantiation in including files. One source file must hold the matching explicit
// instantiation, or the link fails.
extern template struct Codec<power::DiskUsageRequest>;

// The children entry has this same node type as its element, so the JSON nests one level for each
// level of the tree.
template <>
struct Fields<power::DiskUsageNode> {
    using T = power::DiskUsageNode;
    static constexpr std::string_view name = "DiskUsageNode";
    static constexpr auto list = std::tuple{
        field("name", &T::name),
        field("path", &T::path),
        field("kind", &T::kind),
        field("size", &T::size),
        field("fileCount", &T::file_count),
        field("folderCount", &T::folder_count),
        field("truncated", &T::truncated),
        field("children", &T::children),
    };
};
extern template struct Codec<power::DiskUsageNode>;

template <>
struct Fields<power::DiskUsageReport> {
    using T = power::DiskUsageReport;
    static constexpr std::string_view name = "DiskUsageReport";
    static constexpr auto list = std::tuple{
        field("root", &T::root),
        field("totalSize", &T::total_size),
        field("totalFiles", &T::total_files),
        field("totalFolders", &T::total_folders),
        field("symlinksSkipped", &T::symlinks_skipped),
        field("hardlinksDeduped", &T::hardlinks_deduped),
        field("truncated", &T::truncated),
        field("warnings", &T::warnings),
    };
};
extern template struct Codec<power::DiskUsageReport>;

}  // namespace tervane::core::json
