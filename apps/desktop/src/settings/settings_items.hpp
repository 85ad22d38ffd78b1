/*
 * Defines five value records and, for each one, a table pairing JSON keys with member pointers.
 * The generic codec walks a table to read or write its record, so a member added without a table
 * entry would not reach the settings text. The records nest: a workspace holds tabs, and tabs and
 * bookmarks hold a core::LocationRef. The codec code itself is instantiated in settings_items.cpp,
 * which the extern template lines here rely on.
 */
#pragma once
// The small records inside the settings lists: keyboard overrides, saved workspaces and their
// tabs, bookmarks and view presets (custom actions are the core's records). Readers are lenient
// about missing keys (each has a fixed value) and strict about JSON kinds; ids, names and counts
// are checked later by the settings validation.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/core/location.hpp"

namespace tervane::desktop {

struct KeybindingOverride {
    std::string action;
    std::string combo;
    bool operator==(const KeybindingOverride&) const = default;
};

struct WorkspaceTab {
    // Location and title are independent. A tab pointed elsewhere, in code or by JSON that has no
    // title key, keeps the title "Home" until a title is set as well.
    core::LocationRef location = core::home_location();
    std::string title = "Home";
    // An empty optional means the tab stores no view mode of its own, unlike ViewPreset, whose
    // view_mode always holds a string.
    std::optional<std::string> view_mode;
    bool operator==(const WorkspaceTab&) const = default;
};

struct WorkspaceDefinition {
    std::string id;
    std::string name;
    std::vector<WorkspaceTab> tabs;
    // An index into tabs that nothing in the record ties to the size of the list. With no tabs
    // even the default 0 points at no element, so check it against tabs.size() before
    // subscripting.
    std::uint64_t active_index = 0;
    bool operator==(const WorkspaceDefinition&) const = default;
};

struct BookmarkDefinition {
    std::string id;
    std::string name;
    core::LocationRef location = core::home_location();
    bool operator==(const BookmarkDefinition&) const = default;
};

struct ViewPreset {
    std::string id;
    std::string name;
    std::string view_mode = "details";
    std::string icon_size = "medium";
    std::string text_size = "medium";
    std::string grid_spacing = "normal";
    std::string sort_key = "name";
    std::string sort_dir = "asc";
    std::string group_by = "none";
    bool stacks = false;
    bool operator==(const ViewPreset&) const = default;
};

// The empty braces apply the member initialisers, giving the home location, the title "Home" and
// no view mode.
inline WorkspaceTab default_workspace_tab() { return {}; }
inline ViewPreset default_view_preset() { return {}; }

}  // namespace tervane::desktop

namespace tervane::core::json {

// A specialisation has to be declared before anything uses Fields for this type, which is why the
// table stands in the header beside the struct.
template <>
struct Fields<desktop::KeybindingOverride> {
    using T = desktop::KeybindingOverride;
    static constexpr std::string_view name = "KeybindingOverride";
    static constexpr auto list = std::tuple{
        field("action", &T::action),
        field("combo", &T::combo),
    };
};
extern template struct Codec<desktop::KeybindingOverride>;

template <>
struct Fields<desktop::WorkspaceTab> {
    using T = desktop::WorkspaceTab;
    static constexpr std::string_view name = "WorkspaceTab";
    static constexpr auto list = std::tuple{
        field("location", &T::location),
        field("title", &T::title),
        // One of the two members the settings leave out: an absent view mode is not written.
        field("viewMode", &T::view_mode, omit_empty),
    };
};
extern template struct Codec<desktop::WorkspaceTab>;

template <>
struct Fields<desktop::WorkspaceDefinition> {
    using T = desktop::WorkspaceDefinition;
    static constexpr std::string_view name = "WorkspaceDefinition";
    // The elements of tabs are records themselves and are coded through the WorkspaceTab table
    // above.
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("name", &T::name),
        field("tabs", &T::tabs),
        field("activeIndex", &T::active_index),
    };
};
extern template struct Codec<desktop::WorkspaceDefinition>;

template <>
struct Fields<desktop::BookmarkDefinition> {
    using T = desktop::BookmarkDefinition;
    static constexpr std::string_view name = "BookmarkDefinition";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("name", &T::name),
        field("location", &T::location),
    };
};
extern template struct Codec<desktop::BookmarkDefinition>;

template <>
struct Fields<desktop::ViewPreset> {
    using T = desktop::ViewPreset;
    static constexpr std::string_view name = "ViewPreset";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("name", &T::name),
        field("viewMode", &T::view_mode),
        field("iconSize", &T::icon_size),
        field("textSize", &T::text_size),
        field("gridSpacing", &T::grid_spacing),
        field("sortKey", &T::sort_key),
        field("sortDir", &T::sort_dir),
        field("groupBy", &T::group_by),
        field("stacks", &T::stacks),
    };
};
extern template struct Codec<desktop::ViewPreset>;

}  // namespace tervane::core::json
