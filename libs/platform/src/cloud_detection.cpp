/*
 * Finds the folders that cloud sync clients keep on this computer. The Windows and Linux entry
 * points gather hints from environment variables, known folder names, client settings and,
 * depending on the system, account records or mounts, and feed them to one `Detection`. It turns
 * them into roots through `push_cloud_root`, and `finish` hands them to `finalize_cloud_roots`,
 * which merges duplicates. Of two equal hints the earlier is kept unless just the later one
 * exists, so the order of the steps matters. The text parsers read no files themselves.
 */
#include "tervane/platform/cloud_detection.hpp"

#include <array>

#include "tervane/core/app_directories.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::platform {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kSyncFolderKey = "localFolder=";
// The registry walk stops after this many accounts.
constexpr std::size_t kMaxOneDriveAccounts = 257;

// A folder name that a client uses by default, looked for directly under the user's home or
// profile folder.
struct KnownFolder {
    std::string_view name;
    std::string_view provider;
};
constexpr std::array kKnownFolders = {
    KnownFolder{"OneDrive", "onedrive"},         KnownFolder{"iCloudDrive", "icloud"},
    KnownFolder{"Nextcloud", "nextcloud"},       KnownFolder{"ownCloud", "owncloud"},
    KnownFolder{"Google Drive", "google-drive"}, KnownFolder{"GoogleDrive", "google-drive"},
    KnownFolder{"My Drive", "google-drive"},     KnownFolder{"Dropbox", "dropbox"},
};

// A client's settings file, at `folder`/`file` under the configuration or application data folder.
struct ClientConfig {
    std::string_view folder;
    std::string_view file;
    std::string_view provider;
};
constexpr std::array kClientConfigs = {
    ClientConfig{"Nextcloud", "nextcloud.cfg", "nextcloud"},
    ClientConfig{"ownCloud", "owncloud.cfg", "owncloud"},
};

// rclone's remote types that are one of the known providers.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kRcloneTypes = {{
    {"drive", "google-drive"},
    {"onedrive", "onedrive"},
    {"dropbox", "dropbox"},
}};

// Collects roots in the order they are added. It keeps a reference to the sources, which must
// outlive it, and `finish` moves the roots out, so that call comes last.
class Detection {
public:
    explicit Detection(const CloudDetectionSources& sources) : sources_(sources) {}

    std::optional<std::string> variable(std::string_view name) const {
        return core::nonempty_env_var(name, sources_.environment);
    }
    // Takes a path that some setting names. The folder may be missing: the root is then recorded
    // as not existing, and finalizing decides whether it stays.
    void add(std::string_view provider, std::string_view path, std::string_view source) {
        push_cloud_root(roots_, provider, path, source, sources_.paths);
    }
    // For guessed paths, which need proof: without a probe, or when the probe finds nothing, no
    // root is added.
    void add_existing(std::string_view provider, const std::string& path, std::string_view source) {
        if (sources_.paths.probe && sources_.paths.probe(path)) add(provider, path, source);
    }
    // Both personal variables map to one provider. When they hold the same path, `finish` folds
    // the two roots into one.
    void onedrive_variables() {
        for (const std::string_view name : {"OneDrive"sv, "OneDriveConsumer"sv})
            if (auto value = variable(name)) add("onedrive", *value, "env");
        if (auto value = variable("OneDriveCommercial")) add("onedrive-business", *value, "env");
    }
    void known_folders(const std::string& base, char separator) {
        for (const KnownFolder& folder : kKnownFolders)
            add_existing(folder.provider, base + separator + std::string(folder.name), "known-folder");
    }
    // Accounts named "business" and "team" both become "dropbox-work". A file that cannot be read
    // adds nothing.
    void dropbox_file(const std::string& file) {
        const auto text = sources_.read_file(file);
        if (!text) return;
        for (const auto& [name, path] : dropbox_accounts(*text))
            add(name == "personal" ? "dropbox" : "dropbox-work", path, "config");
    }
    void client_config(const ClientConfig& config, const std::string& file) {
        const auto text = sources_.read_file(file);
        if (!text) return;
        for (const std::string& folder : sync_client_folders(*text)) add(config.provider, folder, "config");
    }
    std::vector<CloudRoot> finish() { return finalize_cloud_roots(std::move(roots_), sources_.paths); }

private:
    const CloudDetectionSources& sources_;
    std::vector<CloudRoot> roots_;
};

// Strips every quote at either end, paired or not, so a value with a single stray quote also comes
// out bare.
std::string_view trim_quotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

}  // namespace

// Text that does not parse, or is not an object, gives an empty list, and a member without a
// usable path is skipped. For example {"Personal": {"path": "/home/u/Dropbox"}} gives "personal"
// with "/home/u/Dropbox": names are compared and returned in lower case.
std::vector<std::pair<std::string, std::string>> dropbox_accounts(std::string_view info_json) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto tree = core::json::parse(info_json);
    if (!tree || !tree->is_object()) return out;
    // The tree keeps members in byte order of their names.
    for (const auto& [name, value] : tree->items()) {
        const std::string lowered = core::ascii_lower(name);
        if ((lowered != "personal" && lowered != "business" && lowered != "team") || !value.is_object()) continue;
        const auto path = value.find("path");
        if (path == value.end() || !path->is_string()) continue;
        const std::string_view trimmed = core::trim_blanks(path->get_ref<const std::string&>());
        if (!trimmed.empty()) out.emplace_back(lowered, std::string(trimmed));
    }
    return out;
}

// Returns the folders in file order, without repeats.
std::vector<std::string> sync_client_folders(std::string_view config_text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < config_text.size()) {
        const std::size_t end = config_text.find('\n', at);
        const std::string_view line = core::trim_blanks(
            config_text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        // Moves past the line before the skips below, so each `continue` still makes progress; a
        // last line without a newline ends the loop.
        at = end == std::string_view::npos ? config_text.size() : end + 1;
        const std::size_t key = line.find(kSyncFolderKey);
        if (key == std::string_view::npos) continue;
        const std::string_view prefix = line.substr(0, key);
        // Just digits and backslashes may stand before the key, as in
        // `0\1\localFolder=/home/u/Sync`. A longer key that merely ends in the same word is passed
        // over.
        if (prefix.find_first_not_of("0123456789\\") != std::string_view::npos) continue;
        // Blanks go first, since a blank outside the quotes would hide them from `trim_quotes`.
        const std::string value(trim_quotes(core::trim_blanks(line.substr(key + kSyncFolderKey.size()))));
        if (value.empty() || std::ranges::find(out, value) != out.end()) continue;
        out.push_back(value);
    }
    return out;
}

// Maps each remote's name to its type: "[work]" followed by "type = drive" gives "work" → "drive".
// Keys before the first section are ignored, and a repeated type replaces the earlier one.
std::map<std::string, std::string, std::less<>> rclone_remote_types(std::string_view config_text) {
    std::map<std::string, std::string, std::less<>> out;
    std::string section;
    std::size_t at = 0;
    while (at < config_text.size()) {
        const std::size_t end = config_text.find('\n', at);
        const std::string_view line = core::trim_blanks(
            config_text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? config_text.size() : end + 1;
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            section = std::string(core::trim_blanks(line.substr(1, line.size() - 2)));
            continue;
        }
        // Splits at the first equals sign, so a value may contain more of them.
        const std::size_t equals = line.find('=');
        if (section.empty() || equals == std::string_view::npos) continue;
        if (core::trim_blanks(line.substr(0, equals)) == "type")
            out[section] = std::string(core::trim_blanks(line.substr(equals + 1)));
    }
    return out;
}

// Environment variables are read before the account records, so a folder named by both keeps "env"
// as its source when the two agree on whether it exists.
std::vector<CloudRoot> detect_windows_cloud_roots(const CloudDetectionSources& sources) {
    Detection detection(sources);
    const auto profile = detection.variable("USERPROFILE");
    detection.onedrive_variables();
    std::size_t accounts = 0;
    for (const OneDriveAccount& account : sources.onedrive_accounts) {
        // Accounts without a folder count towards the limit as well.
        if (++accounts > kMaxOneDriveAccounts) break;
        if (!account.user_folder) continue;
        // Decided by the account's name alone: "Business1" contains "business" in lower case and
        // gives the business provider.
        const bool business = core::ascii_lower(account.name).find("business") != std::string::npos;
        detection.add(business ? "onedrive-business" : "onedrive", *account.user_folder, "registry");
    }
    // The local application data folder first, then the roaming one.
    std::vector<std::string> app_data;
    for (const std::string_view name : {"LOCALAPPDATA"sv, "APPDATA"sv})
        if (auto folder = detection.variable(name)) app_data.push_back(std::move(*folder));
    if (profile) {
        detection.known_folders(*profile, '\\');
        for (const std::string& base : app_data) detection.dropbox_file(base + "\\Dropbox\\info.json");
    }
    // Tried whether or not a profile folder is known, as these paths hang on the application data
    // folders.
    for (const std::string& base : app_data)
        for (const ClientConfig& config : kClientConfigs)
            detection.client_config(config, base + "\\" + std::string(config.folder) + "\\" + std::string(config.file));
    if (auto value = detection.variable("GOOGLE_DRIVE_PATH")) detection.add("google-drive", *value, "env");
    return detection.finish();
}

// Follows the same order as the Windows detection, with rclone and GVfs mounts before the last
// variable.
std::vector<CloudRoot> detect_linux_cloud_roots(const CloudDetectionSources& sources) {
    Detection detection(sources);
    const auto home = detection.variable("HOME");
    const auto config_home = core::xdg_base_directory(core::XdgBaseDirectory::config, sources.environment);
    detection.onedrive_variables();
    if (home) {
        detection.known_folders(*home, '/');
        detection.dropbox_file(*home + "/.dropbox/info.json");
    }
    if (config_home)
        for (const ClientConfig& config : kClientConfigs)
            detection.client_config(config, (*config_home / config.folder / config.file).string());
    // rclone mounts a remote ("name:path") at a folder; the remote's type names its provider.
    std::optional<std::map<std::string, std::string, std::less<>>> rclone;
    for (const core::MountTableEntry& mount : sources.mounts) {
        if (mount.fs_type != "fuse.rclone") continue;
        // The rclone settings are read at the first rclone mount and kept for the rest. A missing
        // file leaves an empty map, which still counts as read, so it is not tried again.
        if (!rclone) {
            const auto text = config_home ? sources.read_file((*config_home / "rclone" / "rclone.conf").string())
                                          : std::nullopt;
            rclone = rclone_remote_types(text.value_or(""));
        }
        // The remote's name is the part before the colon: "work:photos" looks up "work". Without a
        // colon the whole source is the name.
        const auto type = rclone->find(std::string_view(mount.source).substr(0, mount.source.find(':')));
        if (type == rclone->end()) continue;
        // A remote whose type is not in the table is left out, since there is no provider to show
        // for it.
        const auto provider = std::ranges::find(kRcloneTypes, std::string_view(type->second),
                                                &std::pair<std::string_view, std::string_view>::first);
        if (provider != kRcloneTypes.end()) detection.add(provider->second, mount.mount_point, "config");
    }
    // Matched on the last part of the path, where GVfs puts the name of the mount. A path without
    // a slash is compared whole.
    for (const std::string& folder : sources.gvfs_mounts)
        if (folder.substr(folder.find_last_of('/') + 1).starts_with("google-drive:"))
            detection.add("google-drive", folder, "known-folder");
    if (auto value = detection.variable("GOOGLE_DRIVE_PATH")) detection.add("google-drive", *value, "env");
    return detection.finish();
}

}  // namespace tervane::platform
