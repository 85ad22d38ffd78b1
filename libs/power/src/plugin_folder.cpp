#include "tervane/power/plugin_folder.hpp"

#include <algorithm>
#include <system_error>

#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::core::json {
template struct Codec<power::InstalledPlugin>;
template struct Codec<power::PluginListing>;
}  // namespace tervane::core::json

namespace tervane::power {
namespace {

namespace fs = std::filesystem;

core::Result<fs::path> canonical_of(const fs::path& path) {
    std::error_code error;
    auto canonical = fs::canonical(path, error);
    if (error) return core::unexpected(core::error_from_io(core::io_error_from_std(error), path.string()));
    return canonical;
}

// Component by component, so that /p/plugin-x is not taken to lie inside /p/plugin.
bool lies_within(const fs::path& path, const fs::path& root) {
    auto [root_end, path_at] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return root_end == root.end();
}

InstalledPlugin broken_plugin(std::string plugin_dir, std::string folder_name, std::string error) {
    InstalledPlugin plugin{std::move(plugin_dir), {}, false, std::move(error)};
    plugin.manifest.id = std::move(folder_name);
    return plugin;
}

InstalledPlugin read_plugin(const fs::path& folder) {
    const std::string dir_text = core::path_text_from_bytes(folder.string());
    auto manifest = parse_plugin_manifest(folder);
    if (!manifest)
        return broken_plugin(dir_text, core::path_text_from_bytes(folder.filename().string()), manifest.error());
    InstalledPlugin plugin{dir_text, std::move(manifest).value(), true, std::nullopt};
    for (const auto& action : plugin.manifest.actions) {
        auto entry = resolve_plugin_entry(folder, action.entry);
        if (entry) continue;
        plugin.valid = false;
        plugin.error = "action '" + action.id + "': " + entry.error().message;
        break;
    }
    return plugin;
}

}  // namespace

core::Result<fs::path> contained_plugin_folder(const fs::path& plugins_dir, const fs::path& plugin_dir) {
    TRY(const fs::path root, canonical_of(plugins_dir));
    TRY(fs::path folder, canonical_of(plugin_dir));
    if (folder == root || !lies_within(folder, root))
        return core::fail(core::ErrorCode::InvalidInput, "Invalid plugin folder.");
    return folder;
}

core::Result<std::string> resolve_plugin_entry(const fs::path& plugin_dir, std::string_view entry) {
    if (!is_valid_plugin_entry(entry))
        return core::fail(core::ErrorCode::InvalidInput, "Plugin entry must stay inside the plugin folder.");
    TRY(const fs::path folder, canonical_of(plugin_dir));
    std::string host_entry(entry);
    std::replace(host_entry.begin(), host_entry.end(), '\\', '/');
    // An entry with a leading "/" replaces the folder in the join, as a root-relative Windows
    // entry does; the containment check below then refuses it.
    TRY(const fs::path file, canonical_of(plugin_dir / host_entry));
    if (!lies_within(file, folder))
        return core::fail(core::ErrorCode::InvalidInput, "Plugin entry escapes the plugin folder.");
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return core::fail(core::ErrorCode::InvalidInput, "Plugin entry is not a file.");
    return core::path_text_from_bytes(file.string());
}

PluginListing scan_plugins(const fs::path& plugins_dir) {
    PluginListing listing;
    listing.plugins_dir = core::path_text_from_bytes(plugins_dir.string());
    listing.permissions.assign(kPluginPermissions.begin(), kPluginPermissions.end());
    std::error_code error;
    fs::directory_iterator it(plugins_dir, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code probe;
        const fs::path folder = it->path();
        if (!fs::is_directory(folder, probe) || !fs::is_regular_file(folder / "plugin.json", probe)) continue;
        // Code from a folder elsewhere, reached through a link, is never taken for a plugin's.
        if (auto contained = contained_plugin_folder(plugins_dir, folder); !contained) {
            listing.plugins.push_back(broken_plugin(core::path_text_from_bytes(folder.string()),
                                                    core::path_text_from_bytes(folder.filename().string()),
                                                    contained.error().message));
            continue;
        }
        listing.plugins.push_back(read_plugin(folder));
    }
    std::stable_sort(listing.plugins.begin(), listing.plugins.end(),
                     [](const InstalledPlugin& a, const InstalledPlugin& b) { return a.manifest.id < b.manifest.id; });
    return listing;
}

}  // namespace tervane::power
