#pragma once
// The gate in front of every settings change: allowed words, ranges, formats and the lists of
// the record. Every failing check is reported, in a fixed order, in one text.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_record.hpp"

namespace tervane::desktop {

inline constexpr std::array<std::string_view, 8> kViewModes = {
    "icons", "tiles", "content", "list", "details", "columns", "rows", "gallery",
};

inline constexpr std::string_view kValidationSeparator = "; ";

// Nothing when every check passes, else the failure texts of all failing checks, in check order,
// joined with "; ". The record is never changed.
std::optional<std::string> validate_settings(const Settings& settings);

}  // namespace tervane::desktop
