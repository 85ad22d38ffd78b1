#pragma once
// Context-menu answers of the shell, kept until the settings change or the user clears them.

#include <map>
#include <string>

#include "tervane/core/guarded.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {

// Keyed by the shell-integration subsystem's own key of a request.
using ShellMenuCache = core::Guarded<std::map<std::string, core::json::Value>>;

}  // namespace tervane::desktop
