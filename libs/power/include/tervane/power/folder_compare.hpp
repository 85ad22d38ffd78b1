/*
 * Takes two folder paths and returns one flat list of rows, not a tree, with counters for each
 * outcome. compare_folders reads both sides through the same FileSystem, pairs them by relative
 * path and fills a FolderCompareReport, or returns an error. The suggested action in a row is text
 * for the caller: nothing is copied or deleted here. The JSON tables below keep absent values
 * visible as null for the paired columns, so the two sides of a row keep the same shape.
 */
#pragma once
// Comparing two folder trees by relative path: one row per path on either side, with a state and
// a suggested action. Only reads; contents are read only for pairs of files of equal size.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::power {

struct FolderCompareRequest {
    std::string left{};
    std::string right{};
    // Decides whether file contents may be read at all. Turning it off spares that cost, but two
    // files of equal size are then not checked byte for byte.
    bool compare_content = true;
    bool include_hidden = false;
    std::uint64_t max_entries = 200000;
};

// The six sizes, times and hashes are always written, null when absent.
struct FolderCompareEntry {
    // The key that pairs the two sides, relative to left and right alike, so it must be joined to
    // one of the roots before it names a file on disk.
    std::string relative_path{};
    std::string kind{};
    std::string state{};
    // Optional so that a missing side differs from an empty file: no value means there is no size
    // to report, while 0 is a real size.
    std::optional<std::uint64_t> left_size{};
    std::optional<std::uint64_t> right_size{};
    std::optional<std::int64_t> left_modified_ms{};
    std::optional<std::int64_t> right_modified_ms{};
    // Both hashes can be empty on a row of differing files: unequal sizes already settle the
    // matter without reading.
    std::optional<std::string> left_hash{};
    std::optional<std::string> right_hash{};
    std::string suggested_action{};
    std::optional<std::string> detail{};
};

struct FolderCompareReport {
    std::string left{};
    std::string right{};
    std::vector<FolderCompareEntry> entries{};
    // Counters for the row states, so a caller can show a summary without walking the entries.
    std::uint64_t same = 0;
    std::uint64_t left_only = 0;
    std::uint64_t right_only = 0;
    std::uint64_t different = 0;
    std::uint64_t type_mismatch = 0;
    // When set, the rows do not cover both trees in full, so a path missing from the list proves
    // nothing about the disk.
    bool truncated = false;
    std::vector<std::string> warnings{};
};

// Both folders go through one FileSystem object, borrowed for the length of the call.
core::Result<FolderCompareReport> compare_folders(ops::FileSystem& file_system, const FolderCompareRequest& request);

}  // namespace tervane::power

namespace tervane::core::json {

template <>
struct Fields<power::FolderCompareRequest> {
    using T = power::FolderCompareRequest;
    static constexpr std::string_view name = "FolderCompareRequest";
    static constexpr auto list = std::tuple{
        field("left", &T::left), field("right", &T::right), field("compareContent", &T::compare_content),
        field("includeHidden", &T::include_hidden), field("maxEntries", &T::max_entries)};
};
extern template struct Codec<power::FolderCompareRequest>;

template <>
struct Fields<power::FolderCompareEntry> {
    using T = power::FolderCompareEntry;
    static constexpr std::string_view name = "FolderCompareEntry";
    // Of the optional fields only detail has omit_empty. Adding the flag to a size, time or hash
    // would drop its key and break readers that expect null there.
    static constexpr auto list = std::tuple{
        field("relativePath", &T::relative_path),
        field("kind", &T::kind),
        field("state", &T::state),
        field("leftSize", &T::left_size),
        field("rightSize", &T::right_size),
        field("leftModifiedMs", &T::left_modified_ms),
        field("rightModifiedMs", &T::right_modified_ms),
        field("leftHash", &T::left_hash),
        field("rightHash", &T::right_hash),
        field("suggestedAction", &T::suggested_action),
        field("detail", &T::detail, omit_empty),
    };
};
extern template struct Codec<power::FolderCompareEntry>;

// left and right repeat the compared roots, so the JSON report can be read without the request
// that produced it.
template <>
struct Fields<power::FolderCompareReport> {
    using T = power::FolderCompareReport;
    static constexpr std::string_view name = "FolderCompareReport";
    static constexpr auto list = std::tuple{
        field("left", &T::left),           field("right", &T::right),
        field("entries", &T::entries),     field("same", &T::same),
        field("leftOnly", &T::left_only),  field("rightOnly", &T::right_only),
        field("different", &T::different), field("typeMismatch", &T::type_mismatch),
        field("truncated", &T::truncated), field("warnings", &T::warnings),
    };
};
extern template struct Codec<power::FolderCompareReport>;

}  // namespace tervane::core::json
