#pragma once
// One Trash entry as the listing gives it. Its id is the full path of its metadata file: the one
// name that stays the entry's own while files come and go around it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "tervane/core/json_codec.hpp"

namespace tervane::ops {

// An entry asked for by id that a fresh listing no longer holds.
inline constexpr std::string_view kTrashItemGone = "The Trash item no longer exists.";

struct TrashItem {
    std::string id;
    std::string name;
    std::string kind;           // "folder" or "file"
    std::string original_path;  // empty when the metadata gives no usable location
    std::optional<std::string> error;
    std::optional<std::filesystem::path> data_path;
    std::optional<std::filesystem::path> metadata_path;
    std::int64_t deleted_ms = 0;
    std::uint64_t size = 0;

    bool operator==(const TrashItem&) const = default;
};

}  // namespace tervane::ops

namespace tervane::core::json {

// The data and metadata paths stay inside the process.
template <>
struct Fields<ops::TrashItem> {
    using T = ops::TrashItem;
    static constexpr std::string_view name = "TrashItem";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("name", &T::name, required),
        field("kind", &T::kind, required),
        field("originalPath", &T::original_path, required),
        field("deletedMs", &T::deleted_ms, required),
        field("size", &T::size, required),
        field("error", &T::error, omit_empty),
    };
};

extern template struct Codec<ops::TrashItem>;

}  // namespace tervane::core::json
