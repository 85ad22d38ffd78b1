#pragma once
// The desktop calls behind LinuxPlatform: the session bus (GDBus) and GTK.

#include <string_view>

#include "tervane/core/environment.hpp"
#include "tervane/platform/linux_appearance_rules.hpp"
#include "tervane/platform/platform_records.hpp"

namespace tervane::platform {

// org.freedesktop.appearance from the settings portal; every key the portal cannot give (no
// bus, no portal, an unknown key, a value of another type) is absent.
PortalAppearance read_portal_appearance();
// GTK_THEME when set, else GTK's theme setting, and the interface font; all absent while GTK
// has no display.
GtkAppearance read_gtk_appearance(const core::Environment& environment);
bool send_desktop_notification(std::string_view title, std::string_view body);
// Both take a GtkWindow.
void prefer_dark_theme(WindowHandle window, bool dark);
bool request_window_attention(WindowHandle window);

}  // namespace tervane::platform
