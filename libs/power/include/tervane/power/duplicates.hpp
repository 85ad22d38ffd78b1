/*
 * Carries a duplicate search from request to report: a DuplicateRequest names the roots and
 * limits, find_duplicates works through a FileSystem, and the DuplicateReport comes back by value
 * or as an error. The report holds groups, and each group holds the files found alike, with the
 * size and digest they share. Counters beside the groups tell how much work the search did. The
 * tables at the end give these records their JSON form.
 */
#pragma once
// Duplicate detection under up to 32 roots: files grouped by exact size, then by the digest of
// their first 64 KiB, then by the full SHA-256 of those still alike. Links and mounts below a
// root are never followed; names of one inode count as one copy, read once.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::power {

inline constexpr std::size_t kMaxDuplicateRoots = 32;
// Serves as the default of max_files as well, so a request that leaves the field out starts at
// this number; kMaxScanDepth does the same for max_depth.
inline constexpr std::uint64_t kMaxScanFiles = 200000;
inline constexpr std::uint32_t kMaxScanDepth = 32;

struct DuplicateRequest {
    std::vector<std::string> roots{};
    // In bytes. The default of 1 leaves out empty files, which would all match one another.
    std::uint64_t min_size = 1;
    bool include_hidden = false;
    std::uint64_t max_files = kMaxScanFiles;
    std::uint32_t max_depth = kMaxScanDepth;
};

struct DuplicateFile {
    std::string path{};
    std::string name{};
    // Signed, so a time before the zero point can still be held.
    std::int64_t modified_ms = 0;
    bool is_symlink = false;
    // Set for names that share an inode. Such names are one copy on disk, so a reader must not
    // take them for separate space.
    std::optional<std::string> hardlink_group{};
};

// Size and digest stand here and not on each file, because membership in the group means that all
// its files agree on both.
struct DuplicateGroup {
    std::uint64_t size = 0;
    std::string sha256{};
    std::vector<DuplicateFile> files{};
    std::uint64_t reclaimable_bytes = 0;
};

struct DuplicateReport {
    std::vector<DuplicateGroup> groups{};
    std::uint64_t scanned_files = 0;
    // Can stay well below scanned_files: a file whose size no other file has needs no digest to be
    // ruled out.
    std::uint64_t hashed_files = 0;
    std::uint64_t scanned_bytes = 0;
    std::uint64_t reclaimable_bytes = 0;
    std::uint64_t symlinks_skipped = 0;
    bool truncated = false;
    std::vector<std::string> warnings{};
};

// The FileSystem is borrowed and must live until the call returns; the report keeps no reference
// to it.
core::Result<DuplicateReport> find_duplicates(ops::FileSystem& file_system, const DuplicateRequest& request);

}  // namespace tervane::power

namespace tervane::core::json {

template <>
struct Fields<power::DuplicateRequest> {
    using T = power::DuplicateRequest;
    static constexpr std::string_view name = "DuplicateRequest";
    static constexpr auto list = std::tuple{field("roots", &T::roots), field("minSize", &T::min_size),
                                            field("includeHidden", &T::include_hidden),
                                            field("maxFiles", &T::max_files), field("maxDepth", &T::max_depth)};
};
extern template struct Codec<power::DuplicateRequest>;

template <>
struct Fields<power::DuplicateFile> {
    using T = power::DuplicateFile;
    static constexpr std::string_view name = "DuplicateFile";
    // With omit_empty the hardlinkGroup key is left out when the optional is empty, so readers
    // must take a missing key as no group.
    static constexpr auto list = std::tuple{field("path", &T::path), field("name", &T::name),
                                            field("modifiedMs", &T::modified_ms), field("isSymlink", &T::is_symlink),
                                            field("hardlinkGroup", &T::hardlink_group, omit_empty)};
};
extern template struct Codec<power::DuplicateFile>;

// The files entry is encoded through the DuplicateFile table above, so a change to that table
// changes the group's JSON too.
template <>
struct Fields<power::DuplicateGroup> {
    using T = power::DuplicateGroup;
    static constexpr std::string_view name = "DuplicateGroup";
    static constexpr auto list = std::tuple{field("size", &T::size), field("sha256", &T::sha256),
                                            field("files", &T::files),
                                            field("reclaimableBytes", &T::reclaimable_bytes)};
};
extern template struct Codec<power::DuplicateGroup>;

// Both this table and the group's use the key reclaimableBytes, once for the whole report and once
// for a single group.
template <>
struct Fields<power::DuplicateReport> {
    using T = power::DuplicateReport;
    static constexpr std::string_view name = "DuplicateReport";
    static constexpr auto list = std::tuple{
        field("groups", &T::groups),
        field("scannedFiles", &T::scanned_files),
        field("hashedFiles", &T::hashed_files),
        field("scannedBytes", &T::scanned_bytes),
        field("reclaimableBytes", &T::reclaimable_bytes),
        field("symlinksSkipped", &T::symlinks_skipped),
        field("truncated", &T::truncated),
        field("warnings", &T::warnings),
    };
};
extern template struct Codec<power::DuplicateReport>;

}  // namespace tervane::core::json
