/*
 * Defines the saved shape of a window as nested plain records, window to tabs to history entries,
 * and describes each record to the JSON codec. A Fields specialisation pairs every JSON key with a
 * member, and the codec built from it is instantiated in window_session.cpp alone. A new member
 * joins the defaulted comparison by itself, but it reaches the JSON only once it has a row in the
 * matching list.
 */
#pragma once
// One window's tabs and split view, as saved in the session and returned to the windows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/core/location.hpp"

namespace tervane::desktop {

struct HistoryEntrySession {
    core::LocationRef location;
    std::vector<std::string> selection;  // items to select again
    std::optional<std::string> anchor_id;

    bool operator==(const HistoryEntrySession&) const = default;
};

struct TabSession {
    core::LocationRef location;
    std::string title;
    std::vector<HistoryEntrySession> history;
    // Position in `history`. The default 0 names no entry while the history is empty, so readers
    // must compare it with the list's size first.
    std::uint64_t history_index = 0;
    std::optional<std::string> active_view;
    std::optional<std::string> pane;
    bool pinned = false;

    bool operator==(const TabSession&) const = default;
};

struct SplitSession {
    bool enabled = false;
    std::string orientation;
    std::uint32_t ratio = 0;  // the first pane's share in whole percent
    bool linked_navigation = false;
    std::string active_pane;
    std::uint64_t secondary_active_index = 0;

    bool operator==(const SplitSession&) const = default;
};

// The indexes are written as held; they are not checked against the list lengths.
struct WindowSession {
    std::vector<TabSession> tabs;
    std::uint64_t active_tab_index = 0;
    // Absent and present-but-disabled are different states: a SplitSession with `enabled` false
    // still carries its orientation, ratio and active pane, and the two compare unequal.
    std::optional<SplitSession> split;

    bool operator==(const WindowSession&) const = default;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

// A specialisation has to be declared before anything instantiates the primary template for the
// same record, so each one stands ahead of its codec's declaration, and inner records come before
// those holding them.
template <>
struct Fields<desktop::HistoryEntrySession> {
    using T = desktop::HistoryEntrySession;
    static constexpr std::string_view name = "HistoryEntrySession";
    // The strings are the saved format and the member pointers are the code's side of it. Renaming
    // `anchor_id` leaves existing JSON readable, while changing "anchorId" does not.
    static constexpr auto list = std::tuple{
        field("location", &T::location, required),
        field("selection", &T::selection, required),
        field("anchorId", &T::anchor_id),
    };
};
// Stops each including file from instantiating the codec's members for itself. A record declared
// this way needs its matching definition in window_session.cpp, or the link fails.
extern template struct Codec<desktop::HistoryEntrySession>;

template <>
struct Fields<desktop::TabSession> {
    using T = desktop::TabSession;
    static constexpr std::string_view name = "TabSession";
    static constexpr auto list = std::tuple{
        field("location", &T::location, required),
        field("title", &T::title, required),
        field("history", &T::history, required),
        field("historyIndex", &T::history_index, required),
        field("activeView", &T::active_view),
        field("pane", &T::pane),
        field("pinned", &T::pinned, required),
    };
};
extern template struct Codec<desktop::TabSession>;

template <>
struct Fields<desktop::SplitSession> {
    using T = desktop::SplitSession;
    static constexpr std::string_view name = "SplitSession";
    static constexpr auto list = std::tuple{
        field("enabled", &T::enabled, required),
        field("orientation", &T::orientation, required),
        field("ratio", &T::ratio, required),
        field("linkedNavigation", &T::linked_navigation, required),
        field("activePane", &T::active_pane, required),
        field("secondaryActiveIndex", &T::secondary_active_index, required),
    };
};
extern template struct Codec<desktop::SplitSession>;

template <>
struct Fields<desktop::WindowSession> {
    using T = desktop::WindowSession;
    static constexpr std::string_view name = "WindowSession";
    static constexpr auto list = std::tuple{
        field("tabs", &T::tabs, required),
        field("activeTabIndex", &T::active_tab_index),
        field("split", &T::split, omit_empty),
    };
};
extern template struct Codec<desktop::WindowSession>;

}  // namespace tervane::core::json
