#pragma once
// Which windows may use the host's own operations (events, window frame): the main window
// and the windows opened at run time. Application commands are open to every window.

#include <string_view>

namespace tervane::desktop {

inline constexpr std::string_view kRuntimeWindowLabelPrefix = "win-";

// "main", or any label that begins with "win-".
bool is_application_window_label(std::string_view label);

}  // namespace tervane::desktop
