#pragma once
// The checks every custom action passes before it is stored or run.

#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_items.hpp"

namespace tervane::desktop {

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

// Nothing when the action is valid, else the message of the first rule it breaks.
std::optional<std::string> validate_custom_action(const CustomActionDefinition& action);

// Nothing, or the message for the first unknown placeholder; `label` names the template
// ("argument" or "working directory"). Only brace tokens made of ASCII letters are placeholders.
std::optional<std::string> check_action_placeholders(std::string_view text, std::string_view label);

}  // namespace tervane::desktop
