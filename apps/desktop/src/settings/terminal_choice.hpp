#pragma once
// Which terminal a launch asks for: the caller's own choice, else the user's setting.

#include <optional>
#include <string>

#include "settings/settings_record.hpp"

namespace tervane::desktop {

// `asked` trimmed when it is not blank, else integrations.terminalOverride trimmed when that is
// not blank, else none (the first terminal found).
std::optional<std::string> chosen_terminal(const Settings& settings,
                                           const std::optional<std::string>& asked = std::nullopt);

}  // namespace tervane::desktop
