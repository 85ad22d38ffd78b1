#pragma once
// What a command line asks the file manager to open: a path, an item to select in its folder,
// a new tab or window, or the settings page. Kept by the start-up for the first window and
// sent to the main window when a second start hands its arguments over.

#include <optional>
#include <span>
#include <string>

#include "tervane/core/json_codec.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::desktop {

enum class LaunchMode { tab, window, count };
enum class LaunchAction { new_tab, new_window, settings, count };

struct LaunchRequest {
    std::optional<std::string> path;  // taken unchanged
    LaunchMode mode = LaunchMode::tab;
    std::optional<std::string> select;  // taken unchanged
    std::optional<LaunchAction> action;

    bool operator==(const LaunchRequest&) const = default;
};

// The arguments without the program path. Switches match whole and case-sensitively; a later
// switch overrides an earlier one; the first plain argument is the path; a select without a
// path opens its parent folder; a path always wins over the settings page. Never fails.
LaunchRequest parse_launch_request(std::span<const std::string> arguments,
                                   core::PathDialect dialect = core::kHostPathDialect);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct EnumNames<desktop::LaunchMode> {
    static constexpr auto names = enum_table<desktop::LaunchMode, std::string_view>({"tab", "window"});
};

template <>
struct EnumNames<desktop::LaunchAction> {
    static constexpr auto names = enum_table<desktop::LaunchAction, std::string_view>(
        {"new-tab", "new-window", "settings"});
};

// All four keys are always written; an absent value is null.
template <>
struct Fields<desktop::LaunchRequest> {
    using T = desktop::LaunchRequest;
    static constexpr std::string_view name = "LaunchRequest";
    static constexpr auto list = std::tuple{
        field("path", &T::path),
        field("mode", &T::mode),
        field("select", &T::select),
        field("action", &T::action),
    };
};
extern template struct Codec<desktop::LaunchRequest>;

}  // namespace tervane::core::json
