#pragma once
// The smart folders kept in index.db: listing, a save that creates or updates one, and the
// delete, duplicate and reorder of the commands. Reads never fail: a failure gives fewer rows.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/search/index_store.hpp"
#include "tervane/search/smart_folder.hpp"

namespace tervane::search {

// Counted in code points after the blanks around the name are trimmed.
inline constexpr std::size_t kSmartFolderNameMax = 100;

inline constexpr std::string_view kSmartFolderNameRequired = "A Smart Folder name is required.";
inline constexpr std::string_view kSmartFolderNameTooLong = "Smart Folder names cannot be longer than 100 characters.";
inline constexpr std::string_view kSmartFolderQueryInvalid = "The Smart Folder query is not valid.";
inline constexpr std::string_view kSmartFolderGone = "The Smart Folder no longer exists.";
inline constexpr std::string_view kSmartFolderSaveFailed = "Smart Folder save failed.";

// What a save asks for: without an id a new smart folder, with one an update of it.
struct SavedSearchInput {
    std::optional<std::string> id{};
    std::string name{};
    std::optional<std::string> icon{};
    std::optional<std::string> color{};
    std::string query{};
    std::vector<std::string> scopes{};
    std::optional<std::string> match_mode{};
    std::optional<std::string> view_mode{};
    std::optional<std::string> sort_key{};
    std::optional<std::string> sort_dir{};
    std::optional<std::string> group_by{};
    std::optional<bool> pinned{};  // none: false for a new one, unchanged for an update

    bool operator==(const SavedSearchInput&) const = default;
};

// Every smart folder by position, equal positions oldest first.
std::vector<SmartFolder> list_smart_folder_rows(IndexStore& store);

std::optional<SmartFolder> get_smart_folder(IndexStore& store, std::string_view id);

// Validates the input before anything is locked, then updates or creates the row and answers it
// as read back. An update keeps the creation time and position.
core::Result<SmartFolder> upsert_smart_folder(IndexStore& store, const SavedSearchInput& input,
                                              const core::Clock& clock);

// True when a row was removed.
core::Result<bool> delete_smart_folder(IndexStore& store, std::string_view id);

// A copy named "<name> Copy" at the end of the order.
core::Result<SmartFolder> duplicate_smart_folder(IndexStore& store, std::string_view id, const core::Clock& clock);

// Gives each listed id its index as position, all in one transaction; unknown ids change nothing.
core::Result<std::vector<SmartFolder>> reorder_smart_folders(IndexStore& store,
                                                             const std::vector<std::string>& ordered_ids);

// The save input that writes the folder's own fields again, under `id`.
SavedSearchInput saved_search_input_of(const SmartFolder& folder, std::optional<std::string> id);

}  // namespace tervane::search

namespace tervane::core::json {

template <>
struct Fields<search::SavedSearchInput> {
    using T = search::SavedSearchInput;
    static constexpr std::string_view name = "SavedSearchInput";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("name", &T::name, required),
        field("icon", &T::icon),
        field("color", &T::color),
        field("query", &T::query, required),
        field("scopes", &T::scopes),
        field("matchMode", &T::match_mode),
        field("viewMode", &T::view_mode),
        field("sortKey", &T::sort_key),
        field("sortDir", &T::sort_dir),
        field("groupBy", &T::group_by),
        field("pinned", &T::pinned),
    };
};
extern template struct Codec<search::SavedSearchInput>;

}  // namespace tervane::core::json
