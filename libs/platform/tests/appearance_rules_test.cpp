#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tervane/core/json_codec.hpp"
#include "tervane/platform/linux_appearance_rules.hpp"
#include "tervane/platform/windows_appearance_rules.hpp"

namespace tervane::platform {
namespace {

TEST(LinuxAppearanceRules, PortalAccentChannelsBecomeHex) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<PortalAppearance::Rgb, std::optional<std::string>> cases[] = {
        {{0.2078, 0.5176, 0.8941}, "#3584e4"}, {{0.0, 0.0, 0.0}, "#000000"},  // black is a colour the user chose here
        {{1.0, 1.0, 1.0}, "#ffffff"},          {{0.5, 0.5, 0.5}, "#808080"},
        {{-1.0, -1.0, -1.0}, std::nullopt},  // the portal's "not set"
        {{1.01, 0.0, 0.0}, std::nullopt},      {{nan, 0.0, 0.0}, std::nullopt},
    };
    for (const auto& [rgb, hex] : cases)
        EXPECT_EQ(portal_accent_hex(rgb), hex) << rgb.red << ' ' << rgb.green << ' ' << rgb.blue;
}

TEST(LinuxAppearanceRules, DarkGtkThemesByName) {
    const std::pair<std::string_view, bool> cases[] = {
        {"Adwaita:dark", true}, {"Adwaita-dark", true}, {"Arc-Dark", true}, {"HighContrast:DARK", true},
        {"Adwaita", false},     {"Darkly", false},      {"dark", false},    {"", false},
    };
    for (const auto& [name, dark] : cases) EXPECT_EQ(is_dark_gtk_theme(name), dark) << name;
}

TEST(LinuxAppearanceRules, ThePortalDecidesUnlessItHasNoPreference) {
    const GtkAppearance dark_gtk{"Adwaita-dark", "Cantarell"};
    struct Case {
        std::optional<std::uint32_t> scheme;
        bool dark;
        std::string_view source;
    };
    for (const Case c :
         {Case{1u, true, "freedesktop-portal"}, Case{2u, false, "freedesktop-portal"}, Case{0u, true, "gtk-theme"},
          Case{7u, true, "gtk-theme"}, Case{std::nullopt, true, "gtk-theme"}}) {
        const SystemAppearance appearance = linux_appearance({c.scheme, std::nullopt, std::nullopt}, dark_gtk);
        EXPECT_EQ(appearance.dark, c.dark) << c.scheme.value_or(99);
        EXPECT_EQ(appearance.theme_source, c.source) << c.scheme.value_or(99);
        EXPECT_EQ(appearance.font_family, "Cantarell");
    }
    EXPECT_FALSE(linux_appearance({}, {}).dark);
    EXPECT_TRUE(linux_appearance({std::nullopt, 1u, std::nullopt}, {}).high_contrast);
    EXPECT_FALSE(linux_appearance({std::nullopt, 2u, std::nullopt}, {}).high_contrast);
}

TEST(WindowsAppearanceRules, AppsUseLightThemeZeroIsDark) {
    const std::pair<std::optional<std::uint32_t>, bool> cases[] = {
        {0u, true}, {1u, false}, {2u, false}, {0xFFFFFFFFu, false}, {std::nullopt, false}};
    for (const auto& [value, dark] : cases) EXPECT_EQ(windows_dark(value), dark) << value.value_or(99);
}

TEST(WindowsAppearanceRules, HighContrastIsBitZeroOfTheFlagsText) {
    const std::pair<std::optional<std::string_view>, bool> cases[] = {
        {"127", true},        {"126", false},        {"+127", true},        {"1", true},
        {"4294967295", true}, {"4294967297", false},  // overflow
        {"-1", false},        {"12a", false},        {"a", false},          {"", false},
        {"+", false},         {" 1", false},         {std::nullopt, false},
    };
    for (const auto& [flags, on] : cases) EXPECT_EQ(windows_high_contrast(flags), on) << flags.value_or("(none)");
}

TEST(WindowsAppearanceRules, AccentIsReadAsAbgr) {
    struct Case {
        std::optional<std::uint32_t> accent, menu;
        std::optional<std::string> hex;
    };
    const Case cases[] = {
        {0xFFD77800u, std::nullopt, "#0078d7"},
        {0x00D77800u, 0x000000FFu, "#0078d7"},  // the menu colour only when AccentColor is missing
        {std::nullopt, 0x000000FFu, "#ff0000"},
        {0xFF000000u, 0x000000FFu, std::nullopt},  // pure black is no accent, and no fallback
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(windows_accent_hex(c.accent, c.menu), c.hex) << c.accent.value_or(0);
}

TEST(WindowsAppearanceRules, TheRecordNamesItsSources) {
    EXPECT_EQ(core::json::to_compact(windows_appearance({0u, "127", 0xFFD77800u, std::nullopt})),
              R"({"dark":true,"highContrast":true,"accentColor":"#0078d7","fontFamily":"Segoe UI Variable",)"
              R"("themeSource":"windows-personalize","accentSource":"windows-registry"})");
    EXPECT_EQ(core::json::to_compact(windows_appearance({})),
              R"({"dark":false,"highContrast":false,"fontFamily":"Segoe UI Variable",)"
              R"("themeSource":"windows-personalize","accentSource":""})");
}

}  // namespace
}  // namespace tervane::platform
