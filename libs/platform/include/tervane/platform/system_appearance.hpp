#pragma once
// The user's light/dark choice, contrast mode and accent colour, as the page reads them when it
// starts and whenever its window gains focus.

#include <optional>
#include <string>

#include "tervane/core/json_codec.hpp"

namespace tervane::platform {

struct SystemAppearance {
    bool dark = false;
    bool high_contrast = false;
    std::optional<std::string> accent_color;  // "#rrggbb", lower case
    std::optional<std::string> font_family;
    std::string theme_source;
    std::string accent_source;  // empty when there is no accent

    bool operator==(const SystemAppearance&) const = default;
};

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::SystemAppearance> {
    using T = platform::SystemAppearance;
    static constexpr std::string_view name = "SystemAppearance";
    static constexpr auto list = std::tuple{
        field("dark", &T::dark),
        field("highContrast", &T::high_contrast),
        field("accentColor", &T::accent_color, omit_empty),
        field("fontFamily", &T::font_family, omit_empty),
        field("themeSource", &T::theme_source),
        field("accentSource", &T::accent_source),
    };
};

extern template struct Codec<platform::SystemAppearance>;

}  // namespace tervane::core::json
