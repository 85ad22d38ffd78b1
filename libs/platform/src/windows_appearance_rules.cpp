#include "tervane/platform/windows_appearance_rules.hpp"

#include <charconv>

#include <fmt/format.h>

namespace tervane::platform {
namespace {

constexpr std::uint32_t kHighContrastOn = 0x1;
constexpr std::uint32_t kColourBits = 0x00FFFFFF;

std::optional<std::uint32_t> parse_u32(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failed != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

bool windows_dark(std::optional<std::uint32_t> apps_use_light_theme) { return apps_use_light_theme == 0u; }

bool windows_high_contrast(std::optional<std::string_view> flags) {
    const auto value = flags ? parse_u32(*flags) : std::nullopt;
    return value && (*value & kHighContrastOn) != 0;
}

std::optional<std::string> windows_accent_hex(std::optional<std::uint32_t> accent_color,
                                              std::optional<std::uint32_t> accent_color_menu) {
    const auto value = accent_color ? accent_color : accent_color_menu;
    if (!value || (*value & kColourBits) == 0) return std::nullopt;
    return fmt::format("#{:02x}{:02x}{:02x}", *value & 0xFF, (*value >> 8) & 0xFF, (*value >> 16) & 0xFF);
}

SystemAppearance windows_appearance(const WindowsAppearanceValues& values) {
    SystemAppearance out;
    out.dark = windows_dark(values.apps_use_light_theme);
    out.high_contrast = windows_high_contrast(values.high_contrast_flags);
    out.accent_color = windows_accent_hex(values.accent_color, values.accent_color_menu);
    out.accent_source = out.accent_color ? "windows-registry" : "";
    out.font_family = "Segoe UI Variable";
    out.theme_source = "windows-personalize";
    return out;
}

}  // namespace tervane::platform
