#pragma once
// How the appearance values that Windows keeps in the current user's registry become a
// SystemAppearance. Portable over the values as read, so Windows-like inputs test it here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/platform/system_appearance.hpp"

namespace tervane::platform {

// Each value as read; a 32-bit number is present when it exists with at least 4 bytes.
struct WindowsAppearanceValues {
    std::optional<std::uint32_t> apps_use_light_theme;  // Themes\Personalize
    std::optional<std::string> high_contrast_flags;     // Accessibility\HighContrast, text
    std::optional<std::uint32_t> accent_color;          // DWM
    std::optional<std::uint32_t> accent_color_menu;     // Explorer\Accent, when AccentColor is missing
};

// Dark exactly when the value is present and 0.
bool windows_dark(std::optional<std::uint32_t> apps_use_light_theme);
// Bit 0 of the text as an unsigned 32-bit decimal (a leading "+" allowed); any other text is off.
bool windows_high_contrast(std::optional<std::string_view> flags);
// 0xAABBGGRR as "#rrggbb"; none without a value or for pure black.
std::optional<std::string> windows_accent_hex(std::optional<std::uint32_t> accent_color,
                                              std::optional<std::uint32_t> accent_color_menu);
SystemAppearance windows_appearance(const WindowsAppearanceValues& values);

}  // namespace tervane::platform
