#pragma once
// The colour, label and icon a user gave one folder; each absent when its column is NULL.

#include <optional>
#include <string>

#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

struct FolderCustomization {
    std::optional<std::string> color;
    std::optional<std::string> label;
    std::optional<std::string> icon;

    bool operator==(const FolderCustomization&) const = default;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

// Only the values present are written; nothing present is {}.
template <>
struct Fields<desktop::FolderCustomization> {
    using T = desktop::FolderCustomization;
    static constexpr std::string_view name = "FolderCustomization";
    static constexpr auto list = std::tuple{
        field("color", &T::color, omit_empty),
        field("label", &T::label, omit_empty),
        field("icon", &T::icon, omit_empty),
    };
};
extern template struct Codec<desktop::FolderCustomization>;

}  // namespace tervane::core::json
