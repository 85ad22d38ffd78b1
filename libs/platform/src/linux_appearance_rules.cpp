/*
 * Merges what the settings portal and GTK report into one SystemAppearance. The portal's colour
 * scheme wins when it states a preference, otherwise the GTK theme's name decides; contrast and
 * accent come from the portal alone, the font from GTK.
 */
#include "tervane/platform/linux_appearance_rules.hpp"

#include <cmath>

#include <fmt/format.h>

#include "tervane/core/unicode_text.hpp"

namespace tervane::platform {
namespace {

constexpr std::uint32_t kPreferDark = 1;
constexpr std::uint32_t kPreferLight = 2;
constexpr std::uint32_t kHigherContrast = 1;

// NaN, infinities and values outside 0 to 1 are refused, which also keeps channel_byte within two
// hex digits.
bool is_channel(double value) { return std::isfinite(value) && value >= 0.0 && value <= 1.0; }

unsigned channel_byte(double value) { return static_cast<unsigned>(std::lround(value * 255.0)); }

bool ends_with_ignore_case(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           core::equals_ascii_ignore_case(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

std::optional<std::string> portal_accent_hex(const PortalAppearance::Rgb& rgb) {
    if (!is_channel(rgb.red) || !is_channel(rgb.green) || !is_channel(rgb.blue)) return std::nullopt;
    // Halves round up: 1.0, 0.5 and 0.0 become 255, 128 and 0, hence "#ff8000".
    return fmt::format("#{:02x}{:02x}{:02x}", channel_byte(rgb.red), channel_byte(rgb.green), channel_byte(rgb.blue));
}

bool is_dark_gtk_theme(std::string_view theme_name) {
    return ends_with_ignore_case(theme_name, ":dark") || ends_with_ignore_case(theme_name, "-dark");
}

SystemAppearance linux_appearance(const PortalAppearance& portal, const GtkAppearance& gtk) {
    SystemAppearance out;
    // A light preference decides as well: scheme 2 with the theme "Adwaita-dark" gives a light
    // appearance.
    const bool portal_decides = portal.color_scheme == kPreferDark || portal.color_scheme == kPreferLight;
    if (portal_decides) {
        out.dark = portal.color_scheme == kPreferDark;
        out.theme_source = kPortalThemeSource;
    } else {
        out.dark = gtk.theme_name && is_dark_gtk_theme(*gtk.theme_name);
        out.theme_source = kGtkThemeSource;
    }
    out.high_contrast = portal.contrast == kHigherContrast;
    if (portal.accent_color) out.accent_color = portal_accent_hex(*portal.accent_color);
    // Tests the converted colour, so an accent that was refused names no source.
    if (out.accent_color) out.accent_source = kPortalAccentSource;
    out.font_family = gtk.font_family;
    return out;
}

}  // namespace tervane::platform
