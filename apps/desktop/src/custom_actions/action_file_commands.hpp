#pragma once
// The user's actions as the interface lists them, and action files: the export of every action
// and the import of those that are new.

#include <optional>
#include <string>
#include <string_view>

#include "custom_actions/custom_action_records.hpp"
#include "settings/settings_commands.hpp"
#include "settings/settings_services.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kActionsFileName = "tervane-actions.json";

// The stored actions as they are (valid or not) and the built-ins, the editor looked up afresh.
CustomActionList list_custom_actions(const SettingsStore& store, const core::Environment& environment);

// Writes the actions as a two-space array and a line feed through a renamed temporary file;
// missing folders above the file are made.
core::Result<SettingsExport> export_custom_actions(const SettingsStore& store, const std::optional<std::string>& path);

// Reads an action file (the array, or an object whose `actions` holds it; a key given twice
// refuses the file) and appends each valid action whose id is new. Nothing imported: the
// settings are not written.
core::Result<ActionsImportResult> import_custom_actions(SettingsStore& store, SettingsServices& services,
                                                        const std::optional<std::string>& path);

}  // namespace tervane::desktop
