#pragma once
// Super+Shift+E grabbed on the root window of an X display, whatever Num Lock and Caps Lock
// say. A grab that another client holds is refused by the server (BadAccess).

#include <memory>
#include <string>
#include <variant>

#include "tervane/platform/shortcut_source.hpp"

namespace tervane::desktop {

using platform::ShortcutSource;
using platform::ShortcutUnavailable;

std::variant<std::unique_ptr<ShortcutSource>, ShortcutUnavailable> grab_x11_shortcut(const std::string& display);

}  // namespace tervane::desktop
