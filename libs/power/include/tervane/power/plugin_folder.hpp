#pragma once
// The plugins folder: resolving an entry to a real file inside its plugin folder, and the scan
// that lists every plugin folder, valid or not.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/power/plugin_manifest.hpp"

namespace tervane::power {

struct InstalledPlugin {
    std::string plugin_dir;
    PluginManifest manifest;
    bool valid = true;
    std::optional<std::string> error;
    bool operator==(const InstalledPlugin&) const = default;
};

struct PluginListing {
    std::uint32_t api_version = kPluginApiVersion;
    std::string plugins_dir;
    std::vector<InstalledPlugin> plugins;
    std::vector<std::string> permissions;
};

// The canonical path of the entry's file. The entry's "\" separators become "/" first; the file
// must lie inside the canonical plugin folder (a link pointing out is refused) and be a file.
core::Result<std::string> resolve_plugin_entry(const std::filesystem::path& plugin_dir, std::string_view entry);

// The canonical path of a plugin folder that resolves strictly inside the canonical plugins
// folder: "." and ".." and a link to a folder elsewhere are INVALID_INPUT "Invalid plugin folder.".
core::Result<std::filesystem::path> contained_plugin_folder(const std::filesystem::path& plugins_dir,
                                                            const std::filesystem::path& plugin_dir);

// Every direct subfolder (or link to one) of the plugins folder that holds a plugin.json, sorted
// by manifest id in byte order (equal ids keep the listing's order). Never fails: a folder that
// cannot be listed gives no plugins, a broken plugin (one that resolves outside the folder
// among them) is listed with its reason.
PluginListing scan_plugins(const std::filesystem::path& plugins_dir);

}  // namespace tervane::power

namespace tervane::core::json {

template <>
struct Fields<power::InstalledPlugin> {
    static constexpr std::string_view name = "InstalledPlugin";
    static constexpr auto list = std::tuple{
        field("pluginDir", &power::InstalledPlugin::plugin_dir),
        field("manifest", &power::InstalledPlugin::manifest),
        field("valid", &power::InstalledPlugin::valid),
        field("error", &power::InstalledPlugin::error, omit_empty),
    };
};

template <>
struct Fields<power::PluginListing> {
    static constexpr std::string_view name = "PluginListing";
    static constexpr auto list = std::tuple{
        field("apiVersion", &power::PluginListing::api_version),
        field("pluginsDir", &power::PluginListing::plugins_dir),
        field("plugins", &power::PluginListing::plugins),
        field("permissions", &power::PluginListing::permissions),
    };
};

extern template struct Codec<power::InstalledPlugin>;
extern template struct Codec<power::PluginListing>;

}  // namespace tervane::core::json
