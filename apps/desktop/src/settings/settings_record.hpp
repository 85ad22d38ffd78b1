#pragma once
// The whole user configuration as one value: a layout version and sixteen sections. A copy is a
// deep copy, so a snapshot handed to a reader shares nothing with the stored record. Its three JSON
// forms (the indented settings text, the compact command form and the document tree) all come
// from the one set of field tables.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_sections.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

// The only layout version this program writes and understands.
inline constexpr std::uint32_t kSettingsSchemaVersion = 1;

struct Settings {
    std::uint32_t schema_version = kSettingsSchemaVersion;
    GeneralSettings general;
    AppearanceSettings appearance;
    SidebarSettings sidebar;
    ViewSettings views;
    PreviewSettings preview;
    SearchSettings search;
    RecentsSettings recents;
    OperationSettings operations;
    TagsSettings tags;
    IntegrationSettings integrations;
    NearbyTransferSettings nearby_transfer;
    ActionsSettings actions;
    AdvancedSettings advanced;
    UpdateSettings updates;
    ShellSettings shell;
    ExtrasSettings extras;
    bool operator==(const Settings&) const = default;
};

Settings default_settings();

// Reads the record from a document tree (missing keys and sections take their defaults, unknown
// keys are skipped); the error text names no key. Serves the settings file, the record an update
// sends, and the import of older data.
core::json::ReadResult<Settings> deserialize_settings(const core::json::Value& value);

// The indented settings text, ending with a line feed: settings.json, its backup and an export.
std::string write_settings_pretty(const Settings& settings);
// The compact form the commands answer with.
std::string write_settings_json(const Settings& settings);
// The document tree (objects ordered by key), for merging records member by member.
core::json::Value settings_to_value(const Settings& settings);

// The root keys of the sixteen sections, in record order.
std::vector<std::string_view> settings_section_keys();
// Puts the default of the section with this exact key in place; false for any other key.
bool reset_settings_section(Settings& settings, std::string_view section_key);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::Settings> {
    using T = desktop::Settings;
    static constexpr std::string_view name = "Settings";
    static constexpr auto list = std::tuple{
        field("schemaVersion", &T::schema_version),
        field("general", &T::general),
        field("appearance", &T::appearance),
        field("sidebar", &T::sidebar),
        field("views", &T::views),
        field("preview", &T::preview),
        field("search", &T::search),
        field("recents", &T::recents),
        field("operations", &T::operations),
        field("tags", &T::tags),
        field("integrations", &T::integrations),
        field("nearbyTransfer", &T::nearby_transfer),
        field("actions", &T::actions),
        field("advanced", &T::advanced),
        field("updates", &T::updates),
        field("shell", &T::shell),
        field("extras", &T::extras),
    };
};
extern template struct Codec<desktop::Settings>;

}  // namespace tervane::core::json
