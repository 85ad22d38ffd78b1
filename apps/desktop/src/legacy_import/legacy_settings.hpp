#pragma once
// The former product's settings: they become settings.json when there is none yet; otherwise
// they are merged key by key (a value changed in this program wins, a value changed only in the
// former one is taken over) and the user's lists are united.

#include <optional>
#include <string>
#include <string_view>

#include "legacy_import/migration_report.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/json_fwd.hpp"

namespace tervane::desktop {

core::json::Value merge_legacy_settings_value(std::string_view path, const core::json::Value& current,
                                              const core::json::Value& legacy, const core::json::Value& defaults);

// The identity of a list item: the named member (or, without a name, the item itself) as a
// string with the white space at both ends removed; none when that leaves nothing.
std::optional<std::string> settings_list_item_key(const core::json::Value& item, std::optional<std::string_view> key);

StepOutcome import_legacy_settings(const core::AppDirectories& root, const core::AppDirectories& current);

}  // namespace tervane::desktop
