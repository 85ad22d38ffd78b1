/*
 * Holds one saved search as plain data without checks of its own, and maps its members to JSON
 * keys in Fields, the table behind Codec for command answers and the exchange file.
 */
#pragma once
// A saved search as the smart-folder commands return it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::search {

struct SmartFolder {
    std::string id;
    std::string name;
    std::optional<std::string> icon;
    std::optional<std::string> color;
    std::string query;
    std::vector<std::string> scopes;
    std::string match_mode;
    std::optional<std::string> view_mode;
    std::optional<std::string> sort_key;
    std::optional<std::string> sort_dir;
    std::optional<std::string> group_by;
    bool pinned = false;
    std::int64_t sort_order = 0;  // position among the smart folders
    std::int64_t created_at = 0;  // epoch ms
    std::int64_t updated_at = 0;  // epoch ms

    // Compares every member, time stamps included: a folder saved again with nothing new but
    // updated_at differs from its earlier copy.
    bool operator==(const SmartFolder&) const = default;
};

}  // namespace tervane::search

namespace tervane::core::json {

template <>
struct Fields<search::SmartFolder> {
    using T = search::SmartFolder;
    static constexpr std::string_view name = "SmartFolder";
    // The std::optional members are the ones marked omit_empty; the others are required.
    // read_saved_searches refuses a file with a missing key, so one more required entry here would
    // also shut out files written before it.
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("name", &T::name, required),
        field("icon", &T::icon, omit_empty),
        field("color", &T::color, omit_empty),
        field("query", &T::query, required),
        field("scopes", &T::scopes, required),
        field("matchMode", &T::match_mode, required),
        field("viewMode", &T::view_mode, omit_empty),
        field("sortKey", &T::sort_key, omit_empty),
        field("sortDir", &T::sort_dir, omit_empty),
        field("groupBy", &T::group_by, omit_empty),
        field("pinned", &T::pinned, required),
        field("sortOrder", &T::sort_order, required),
        field("createdAt", &T::created_at, required),
        field("updatedAt", &T::updated_at, required),
    };
};
// Needs an explicit instantiation in one source file, or users of the codec fail to link.
extern template struct Codec<search::SmartFolder>;

}  // namespace tervane::core::json
