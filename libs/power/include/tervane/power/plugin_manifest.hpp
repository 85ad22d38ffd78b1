#pragma once
// The plugin manifest (plugin.json): its records, the name tables and the checks that decide
// whether a manifest can be used. Manifests are read strictly: a repeated key, a byte-order mark,
// null or a wrong type makes the file unreadable.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/expected.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::power {

inline constexpr std::uint32_t kPluginApiVersion = 1;
inline constexpr std::size_t kPluginIdMaxChars = 80;
inline constexpr std::size_t kPluginNameMaxChars = 120;
inline constexpr std::size_t kPluginVersionMaxBytes = 40;
inline constexpr std::size_t kPluginEntryMaxBytes = 512;
inline constexpr std::size_t kPluginMaxTemplates = 64;
inline constexpr std::size_t kPluginTemplateMaxBytes = 4096;

inline constexpr std::array<std::string_view, 5> kPluginPermissions = {"filesystem:read", "filesystem:write",
                                                                       "process:spawn", "network", "clipboard"};
inline constexpr std::array<std::string_view, 5> kPluginRuntimes = {"node", "python", "pwsh", "sh", "executable"};

// What every action and provider names: the program the plugin runs and its argument templates.
struct PluginProgram {
    std::string id;
    std::string name;
    std::string runtime;
    std::string entry;
    std::vector<std::string> args;
    bool operator==(const PluginProgram&) const = default;
};

struct PluginAction : PluginProgram {
    std::string description;
    bool confirm = true;
    bool read_only = false;
    bool operator==(const PluginAction&) const = default;
};

struct PluginPreviewProvider : PluginProgram {
    std::vector<std::string> extensions;
    bool operator==(const PluginPreviewProvider&) const = default;
};

struct PluginColumnProvider : PluginProgram {
    bool operator==(const PluginColumnProvider&) const = default;
};

struct PluginArchiveProvider : PluginProgram {
    std::vector<std::string> extensions;
    bool operator==(const PluginArchiveProvider&) const = default;
};

struct PluginManifest {
    std::uint32_t api_version = kPluginApiVersion;
    std::string id;
    std::string name;
    std::string version = "1.0.0";
    std::string description;
    std::string author;
    std::vector<std::string> permissions;
    bool enabled = true;
    std::vector<PluginAction> actions;
    std::vector<PluginPreviewProvider> preview_providers;
    std::vector<PluginColumnProvider> column_providers;
    std::vector<PluginArchiveProvider> archive_providers;
    bool operator==(const PluginManifest&) const = default;
};

// 1 to 80 characters, each an ASCII letter or digit, '.', '_' or '-'.
bool is_valid_plugin_id(std::string_view id);

// The check a manifest makes of an entry without touching the disk, by the Windows rules: at
// most 512 bytes, not blank, no NUL, and split at "\" and "/" no component is a prefix (drive,
// UNC share, device, extended-length) or "..".
bool is_valid_plugin_entry(std::string_view entry);

// The manifest checks in their order; the first failing one's message.
core::Expected<void, std::string> validate_plugin_manifest(const PluginManifest& manifest);

// Reads and checks the manifest text; the message when it cannot be used.
core::Expected<PluginManifest, std::string> parse_plugin_manifest_text(std::string_view text);

// Reads <plugin folder>/plugin.json and checks it.
core::Expected<PluginManifest, std::string> parse_plugin_manifest(const std::filesystem::path& plugin_dir);

}  // namespace tervane::power

namespace tervane::core::json {

template <>
struct Fields<power::PluginAction> {
    static constexpr std::string_view name = "PluginAction";
    static constexpr auto list = std::tuple{
        field("id", &power::PluginAction::id),
        field("name", &power::PluginAction::name),
        field("description", &power::PluginAction::description, omit_empty),
        field("runtime", &power::PluginAction::runtime),
        field("entry", &power::PluginAction::entry),
        field("args", &power::PluginAction::args),
        field("confirm", &power::PluginAction::confirm),
        field("readOnly", &power::PluginAction::read_only),
    };
};

template <>
struct Fields<power::PluginPreviewProvider> {
    static constexpr std::string_view name = "PluginPreviewProvider";
    static constexpr auto list = std::tuple{
        field("id", &power::PluginPreviewProvider::id),
        field("name", &power::PluginPreviewProvider::name),
        field("extensions", &power::PluginPreviewProvider::extensions),
        field("runtime", &power::PluginPreviewProvider::runtime),
        field("entry", &power::PluginPreviewProvider::entry),
        field("args", &power::PluginPreviewProvider::args),
    };
};

template <>
struct Fields<power::PluginColumnProvider> {
    static constexpr std::string_view name = "PluginColumnProvider";
    static constexpr auto list = std::tuple{
        field("id", &power::PluginColumnProvider::id),           field("name", &power::PluginColumnProvider::name),
        field("runtime", &power::PluginColumnProvider::runtime), field("entry", &power::PluginColumnProvider::entry),
        field("args", &power::PluginColumnProvider::args),
    };
};

template <>
struct Fields<power::PluginArchiveProvider> {
    static constexpr std::string_view name = "PluginArchiveProvider";
    static constexpr auto list = std::tuple{
        field("id", &power::PluginArchiveProvider::id),
        field("name", &power::PluginArchiveProvider::name),
        field("extensions", &power::PluginArchiveProvider::extensions),
        field("runtime", &power::PluginArchiveProvider::runtime),
        field("entry", &power::PluginArchiveProvider::entry),
        field("args", &power::PluginArchiveProvider::args),
    };
};

template <>
struct Fields<power::PluginManifest> {
    static constexpr std::string_view name = "PluginManifest";
    static constexpr auto list = std::tuple{
        field("apiVersion", &power::PluginManifest::api_version),
        field("id", &power::PluginManifest::id),
        field("name", &power::PluginManifest::name),
        field("version", &power::PluginManifest::version),
        field("description", &power::PluginManifest::description, omit_empty),
        field("author", &power::PluginManifest::author, omit_empty),
        field("permissions", &power::PluginManifest::permissions),
        field("enabled", &power::PluginManifest::enabled),
        field("actions", &power::PluginManifest::actions),
        field("previewProviders", &power::PluginManifest::preview_providers),
        field("columnProviders", &power::PluginManifest::column_providers),
        field("archiveProviders", &power::PluginManifest::archive_providers),
    };
};

extern template struct Codec<power::PluginAction>;
extern template struct Codec<power::PluginPreviewProvider>;
extern template struct Codec<power::PluginColumnProvider>;
extern template struct Codec<power::PluginArchiveProvider>;
extern template struct Codec<power::PluginManifest>;

}  // namespace tervane::core::json
