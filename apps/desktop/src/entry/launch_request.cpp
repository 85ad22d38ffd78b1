#include "entry/launch_request.hpp"
#include "tervane/core/json_record_codec.hpp"

#include <string_view>

namespace tervane::desktop {
namespace {

constexpr std::string_view kSelectSwitch = "--select";
constexpr std::string_view kNewTabSwitch = "--new-tab";
constexpr std::string_view kNewWindowSwitch = "--new-window";
constexpr std::string_view kSettingsSwitch = "--settings";
constexpr std::string_view kSwitchStart = "--";

bool looks_like_switch(std::string_view argument) { return argument.starts_with(kSwitchStart); }

}  // namespace

LaunchRequest parse_launch_request(std::span<const std::string> arguments, core::PathDialect dialect) {
    LaunchRequest request;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kSelectSwitch) {
            if (i + 1 < arguments.size() && !looks_like_switch(arguments[i + 1])) request.select = arguments[++i];
        } else if (argument == kNewTabSwitch) {
            request.mode = LaunchMode::tab;
            request.action = LaunchAction::new_tab;
        } else if (argument == kNewWindowSwitch) {
            request.mode = LaunchMode::window;
            request.action = LaunchAction::new_window;
        } else if (argument == kSettingsSwitch) {
            request.action = LaunchAction::settings;
        } else if (!request.path && !argument.empty() && !looks_like_switch(argument)) {
            request.path = argument;
        }
    }
    if (!request.path && request.select) request.path = core::parent_path_text(*request.select, dialect);
    if (request.path && request.action == LaunchAction::settings) request.action.reset();
    return request;
}

}  // namespace tervane::desktop

// The codecs of the records declared in launch_request.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::LaunchRequest>;
}  // namespace tervane::core::json
