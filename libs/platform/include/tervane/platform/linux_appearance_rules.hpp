#pragma once
// How the Linux desktop's settings become a SystemAppearance: the freedesktop settings portal
// first (org.freedesktop.appearance), the GTK theme where the portal has no answer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/platform/system_appearance.hpp"

namespace tervane::platform {

inline constexpr std::string_view kPortalThemeSource = "freedesktop-portal";
inline constexpr std::string_view kGtkThemeSource = "gtk-theme";
inline constexpr std::string_view kPortalAccentSource = "freedesktop-portal";

// The portal's keys as read; a key the portal lacks (or an older portal without it) is absent.
struct PortalAppearance {
    std::optional<std::uint32_t> color_scheme;  // 0 no preference, 1 prefer dark, 2 prefer light
    std::optional<std::uint32_t> contrast;      // 0 no preference, 1 higher contrast
    struct Rgb {
        double red = 0, green = 0, blue = 0;
    };
    std::optional<Rgb> accent_color;  // channels in [0, 1]; outside means "not set"
};

// What GTK showed: the theme as GTK_THEME names it (or the theme setting) and the family of
// the interface font.
struct GtkAppearance {
    std::optional<std::string> theme_name;
    std::optional<std::string> font_family;
};

// "#rrggbb" from the portal's channels; none when a channel is outside [0, 1] or not a number.
std::optional<std::string> portal_accent_hex(const PortalAppearance::Rgb& rgb);
// A dark variant by name: "Adwaita:dark" (GTK_THEME's form) or a "-dark" suffix, any case.
bool is_dark_gtk_theme(std::string_view theme_name);
// A scheme of 1 or 2 decides; no preference or no answer leaves it to the GTK theme.
SystemAppearance linux_appearance(const PortalAppearance& portal, const GtkAppearance& gtk);

}  // namespace tervane::platform
