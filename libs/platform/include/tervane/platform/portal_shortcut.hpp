#pragma once
// Super+Shift+E through the desktop portal's global shortcuts (org.freedesktop.portal.GlobalShortcuts)
// on the session bus: a session, the shortcut bound in it with its preferred trigger, and a
// start per Activated. Wayland lets no client grab keys itself, so this is its only way.

#include <memory>
#include <variant>

#include "tervane/core/environment.hpp"
#include "tervane/platform/shortcut_source.hpp"

namespace tervane::platform {

// The bus is DBUS_SESSION_BUS_ADDRESS, else the user bus in XDG_RUNTIME_DIR. No bus or no
// portal is `source_missing`; a portal that says no is a refusal. Waits while the desktop
// asks the user to confirm the binding.
std::variant<std::unique_ptr<ShortcutSource>, ShortcutUnavailable> bind_portal_shortcut(
    const core::Environment& environment);

}  // namespace tervane::platform
