#pragma once
// The settings commands. Each is a plain function over the settings store and the services a
// change reaches; records travel in the compact JSON form of the record.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_record.hpp"
#include "settings/settings_services.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kSettingsExportFileName = "tervane-settings-export.json";
// The section name of reset_settings that stands for the whole record.
inline constexpr std::string_view kAllSettingsSections = "all";

struct SettingsExport {
    std::string path;
    std::uint64_t bytes = 0;
    bool operator==(const SettingsExport&) const = default;
};

// Synchronous: the current record.
Settings get_settings(const SettingsStore& store);

// Asynchronous: validates and stores the whole record the interface sends, then runs the side
// effects. A refused record changes nothing and runs no side effect.
core::Result<Settings> update_settings(SettingsStore& store, SettingsServices& services, Settings settings);

// Asynchronous: one section (exact key) or, for "all" or no name, the whole record back to the
// defaults. The result is not validated again: it is made of defaults and validated sections.
core::Result<Settings> reset_settings(SettingsStore& store, SettingsServices& services,
                                      const std::optional<std::string>& section);

// The file of an export or import: the argument trimmed, or the default export file in the config
// folder when the argument is absent or blank. A text holding a NUL is INVALID_INPUT.
core::Result<std::filesystem::path> settings_transfer_path(const SettingsStore& store,
                                                           const std::optional<std::string>& argument);

// Synchronous: writes the settings text through a temporary sibling.
core::Result<SettingsExport> export_settings(const SettingsStore& store, const std::optional<std::string>& path);

// Asynchronous: loads a settings text (with the migrations of settings.json), stores it whole and
// runs the side effects.
core::Result<Settings> import_settings(SettingsStore& store, SettingsServices& services,
                                       const std::optional<std::string>& path);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::SettingsExport> {
    using T = desktop::SettingsExport;
    static constexpr std::string_view name = "SettingsExport";
    static constexpr auto list = std::tuple{
        field("path", &T::path),
        field("bytes", &T::bytes),
    };
};
extern template struct Codec<desktop::SettingsExport>;

}  // namespace tervane::core::json
