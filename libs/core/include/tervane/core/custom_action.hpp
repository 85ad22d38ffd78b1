#pragma once
// A custom action as the user defines it: the record and its JSON form, the checks every
// definition passes before it is stored or run, and the built-in actions offered beside it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::core {

// The user's own actions the settings keep; a longer list is refused whole, unchecked, so an
// oversized file costs nothing at each start.
inline constexpr std::size_t kMaxCustomActions = 1000;
inline constexpr std::size_t kActionIdMaxChars = 80;
inline constexpr std::size_t kActionNameMaxChars = 120;
inline constexpr std::size_t kActionIconMaxChars = 8;
inline constexpr std::size_t kActionCommandMaxChars = 2048;
inline constexpr std::size_t kActionMaxArgs = 64;
inline constexpr std::size_t kActionArgMaxBytes = 4096;
inline constexpr std::size_t kActionWorkingDirectoryMaxBytes = 2048;

struct CustomActionDefinition {
    std::string id;
    std::string name;
    std::string icon;
    std::string command;
    std::vector<std::string> args;
    std::string working_directory;
    bool open_terminal = false;
    bool run_hidden = false;
    bool confirm_before_run = false;
    bool shell_mode = false;
    bool operator==(const CustomActionDefinition&) const = default;
};

// Nothing when the action is valid, else the message of the first rule it breaks.
std::optional<std::string> validate_custom_action(const CustomActionDefinition& action);

// Nothing, or the message for the first unknown placeholder; `label` names the template
// ("argument" or "working directory"). Only brace tokens made of ASCII letters are placeholders.
std::optional<std::string> check_action_placeholders(std::string_view text, std::string_view label);

inline constexpr std::string_view kBuiltinActionPrefix = "builtin:";
inline constexpr std::string_view kOpenTerminalAction = "builtin:open-terminal";
inline constexpr std::string_view kOpenVscodeAction = "builtin:open-vscode";
inline constexpr std::string_view kSha256Action = "builtin:sha256";
inline constexpr std::string_view kVscodeNotDetected =
    "Visual Studio Code (code command) was not detected on this computer.";

struct BuiltinActionInfo {
    std::string id;
    std::string name;
    std::string description;
    bool available = false;
    std::optional<std::string> unavailable_reason;
    bool operator==(const BuiltinActionInfo&) const = default;
};

// The three built-ins in their fixed order; only the editor's depends on whether it was found.
std::vector<BuiltinActionInfo> builtin_custom_actions(bool editor_found);

}  // namespace tervane::core

namespace tervane::core::json {

template <>
struct Fields<core::CustomActionDefinition> {
    using T = core::CustomActionDefinition;
    static constexpr std::string_view name = "CustomActionDefinition";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("name", &T::name),
        field("icon", &T::icon, omit_empty),
        field("command", &T::command),
        field("args", &T::args),
        field("workingDirectory", &T::working_directory),
        field("openTerminal", &T::open_terminal),
        field("runHidden", &T::run_hidden),
        field("confirmBeforeRun", &T::confirm_before_run),
        field("shellMode", &T::shell_mode),
    };
};
extern template struct Codec<core::CustomActionDefinition>;

template <>
struct Fields<core::BuiltinActionInfo> {
    using T = core::BuiltinActionInfo;
    static constexpr std::string_view name = "BuiltinActionInfo";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("name", &T::name),
        field("description", &T::description),
        field("available", &T::available),
        field("unavailableReason", &T::unavailable_reason, omit_empty),
    };
};
extern template struct Codec<core::BuiltinActionInfo>;

}  // namespace tervane::core::json
