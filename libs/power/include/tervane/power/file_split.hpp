/*
 * Describes two opposite operations and their JSON records. split_file turns one path into a list
 * of SplitFilePart records, and join_files takes part paths and yields one output file. Both work
 * against an UndoStore and hand back an optional undo id with their result, or an error through
 * core::Result. The part name helper and the part comparison are shared ground: the first fixes
 * how numbers are written into names, the second how they are read back into an order.
 */
#pragma once
// Cutting a file into numbered parts, and joining parts back in part-number order. Both stream
// through one 256 KiB buffer into temporary files beside their outputs, so neither a part nor a
// joined file is ever held whole in memory; both record an undo.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::power {

// 64 GiB, or 68,719,476,736 bytes. The ULL suffix matters: the same shift on a 32-bit int would
// overflow.
inline constexpr std::uint64_t kMaxChunkSize = 64ULL << 30;
// At the default chunk of 10 MiB, 9999 parts hold 99,990 MiB, about 97.6 GiB; a larger file needs
// a larger chunk to stay within this number.
inline constexpr std::uint64_t kMaxSplitParts = 9999;
// One above kMaxSplitParts, so the largest set a split may make still fits into one join.
inline constexpr std::size_t kMaxJoinParts = 10000;

struct SplitFileRequest {
    std::string path{};
    // In bytes: 10 shifted left by 20 is 10,485,760.
    std::uint64_t chunk_size = 10ULL << 20;
    std::string output_dir{};
    bool overwrite = false;
};

struct SplitFilePart {
    std::uint32_t index = 0;
    std::string path{};
    std::uint64_t size = 0;
};

struct SplitFileResult {
    std::string original_path{};
    std::vector<SplitFilePart> parts{};
    std::uint64_t total_size = 0;
    // One digest for the whole result, with none on the parts. It can be passed on as
    // expected_sha256 when the parts are joined later.
    std::string sha256{};
    // Test this before use: the type allows a finished split without an undo id.
    std::optional<std::string> undo_id{};
};

struct JoinFilesRequest {
    // The caller's order does not matter, since joining goes by part number. Sorted as plain text,
    // "x.part1000" would come before "x.part999"; by number it comes after.
    std::vector<std::string> parts{};
    std::string output_path{};
    bool overwrite = false;
    // Left unset, there is no digest to hold the joined file against.
    std::optional<std::string> expected_sha256{};
    // Off by default, so the parts stay on disk unless the caller asks for their removal.
    bool delete_parts = false;
};

struct JoinFilesResult {
    std::string path{};
    std::uint64_t size = 0;
    std::string sha256{};
    std::uint64_t parts_joined = 0;
    std::optional<std::string> undo_id{};
};

// The part file name: "<name>.part" and the number with at least three digits.
std::string part_file_name(std::string_view name, std::uint64_t index);
// Whether `a` joins before `b`: base text, then part number, then file name.
bool compare_part_paths(std::string_view a, std::string_view b);

// The store is a const reference borrowed for the call, yet the call still writes files and
// records an undo; const here does not mean read-only.
core::Result<SplitFileResult> split_file(const UndoStore& store, const SplitFileRequest& request);
core::Result<JoinFilesResult> join_files(const UndoStore& store, const JoinFilesRequest& request);

}  // namespace tervane::power

namespace tervane::core::json {

template <>
struct Fields<power::SplitFileRequest> {
    using T = power::SplitFileRequest;
    static constexpr std::string_view name = "SplitFileRequest";
    static constexpr auto list = std::tuple{field("path", &T::path), field("chunkSize", &T::chunk_size),
                                            field("outputDir", &T::output_dir), field("overwrite", &T::overwrite)};
};
extern template struct Codec<power::SplitFileRequest>;

template <>
struct Fields<power::SplitFilePart> {
    using T = power::SplitFilePart;
    static constexpr std::string_view name = "SplitFilePart";
    static constexpr auto list = std::tuple{field("index", &T::index), field("path", &T::path),
                                            field("size", &T::size)};
};
extern template struct Codec<power::SplitFilePart>;

// undoId has no omit_empty, so the key is written as null when there is no id, unlike optional
// fields that carry that flag.
template <>
struct Fields<power::SplitFileResult> {
    using T = power::SplitFileResult;
    static constexpr std::string_view name = "SplitFileResult";
    static constexpr auto list = std::tuple{field("originalPath", &T::original_path), field("parts", &T::parts),
                                            field("totalSize", &T::total_size), field("sha256", &T::sha256),
                                            field("undoId", &T::undo_id)};
};
extern template struct Codec<power::SplitFileResult>;

// The optional digest and the two flags have defaults in the struct, which leaves parts and
// outputPath as the fields a sender has to fill with something useful.
template <>
struct Fields<power::JoinFilesRequest> {
    using T = power::JoinFilesRequest;
    static constexpr std::string_view name = "JoinFilesRequest";
    static constexpr auto list = std::tuple{
        field("parts", &T::parts), field("outputPath", &T::output_path), field("overwrite", &T::overwrite),
        field("expectedSha256", &T::expected_sha256), field("deleteParts", &T::delete_parts)};
};
extern template struct Codec<power::JoinFilesRequest>;

template <>
struct Fields<power::JoinFilesResult> {
    using T = power::JoinFilesResult;
    static constexpr std::string_view name = "JoinFilesResult";
    static constexpr auto list = std::tuple{field("path", &T::path), field("size", &T::size),
                                            field("sha256", &T::sha256), field("partsJoined", &T::parts_joined),
                                            field("undoId", &T::undo_id)};
};
extern template struct Codec<power::JoinFilesResult>;

}  // namespace tervane::core::json
