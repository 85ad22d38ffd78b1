#pragma once
// The colour, label and icon a user gave one folder; each absent when its column is NULL.

#include <optional>
#include <string>

namespace tervane::desktop {

struct FolderCustomization {
    std::optional<std::string> color;
    std::optional<std::string> label;
    std::optional<std::string> icon;

    bool operator==(const FolderCustomization&) const = default;
};

}  // namespace tervane::desktop
