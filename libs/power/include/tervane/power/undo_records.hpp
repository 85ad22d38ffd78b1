#pragma once
// The records of the power-undo store: what each reversible tool action did, in the index file
// `index.json`, and the fingerprints of what it left, in a sidecar file per record.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::power {

inline constexpr std::string_view kRenameKind = "rename";
inline constexpr std::string_view kReplaceFileKind = "replaceFile";
inline constexpr std::string_view kRemoveCreatedKind = "removeCreated";
inline constexpr std::string_view kJoinKind = "join";

struct RenamePair {
    std::string from{};
    std::string to{};
    bool operator==(const RenamePair&) const = default;
};

struct UndoRecord {
    std::string id{};
    std::string kind{};
    std::string label{};
    std::int64_t created_ms = 0;
    std::optional<std::string> target{};
    std::optional<std::string> backup{};
    std::vector<RenamePair> renames{};
    std::vector<std::string> paths{};
    std::vector<RenamePair> backups{};
    bool operator==(const UndoRecord&) const = default;
};

struct UndoIndex {
    std::vector<UndoRecord> records{};
};

// What one item was when its action finished: an undo refuses to touch it once it changed.
struct ItemFingerprint {
    std::string path{};
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    bool folder = false;
    bool operator==(const ItemFingerprint&) const = default;
};

// The index text: two-space pretty JSON without a final line feed.
std::string index_text(const std::vector<UndoRecord>& records);
// The index's records; anything unreadable (not UTF-8, bad JSON, a bare array of records, a
// missing required key, a repeated key) reads as none.
std::vector<UndoRecord> parse_index_text(std::string_view text);

std::string fingerprints_text(const std::vector<ItemFingerprint>& prints);
// None for anything unreadable: the record then undoes without checks.
std::optional<std::vector<ItemFingerprint>> parse_fingerprints_text(std::string_view text);

}  // namespace tervane::power

namespace tervane::core::json {

template <>
struct Fields<power::RenamePair> {
    using T = power::RenamePair;
    static constexpr std::string_view name = "RenamePair";
    static constexpr auto list = std::tuple{field("from", &T::from, required), field("to", &T::to, required)};
};
extern template struct Codec<power::RenamePair>;

template <>
struct Fields<power::UndoRecord> {
    using T = power::UndoRecord;
    static constexpr std::string_view name = "UndoRecord";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),       field("kind", &T::kind, required),
        field("label", &T::label, required), field("createdMs", &T::created_ms, required),
        field("target", &T::target),         field("backup", &T::backup),
        field("renames", &T::renames),       field("paths", &T::paths),
        field("backups", &T::backups),
    };
};
extern template struct Codec<power::UndoRecord>;

template <>
struct Fields<power::UndoIndex> {
    using T = power::UndoIndex;
    static constexpr std::string_view name = "UndoIndex";
    static constexpr auto list = std::tuple{field("records", &T::records, required)};
};
extern template struct Codec<power::UndoIndex>;

template <>
struct Fields<power::ItemFingerprint> {
    using T = power::ItemFingerprint;
    static constexpr std::string_view name = "ItemFingerprint";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("device", &T::device, required),
        field("inode", &T::inode, required),
        field("size", &T::size, required),
        field("modifiedNs", &T::modified_ns, required),
        field("folder", &T::folder, required),
    };
};
extern template struct Codec<power::ItemFingerprint>;

}  // namespace tervane::core::json
