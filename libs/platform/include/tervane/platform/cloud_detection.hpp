#pragma once
// Finding the sync folders of the cloud clients without signing in or any network traffic: the
// environment, the clients' own configuration files, known folder names, and (Windows) the
// OneDrive accounts of the registry; on Linux also rclone's and GVfs's mounts. Every source is
// handed in, so both detections are plain functions tested with scripted inputs.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tervane/core/environment.hpp"
#include "tervane/core/mount_table.hpp"
#include "tervane/platform/cloud_roots.hpp"

namespace tervane::platform {

// A subkey of the OneDrive accounts key and its UserFolder text, when that reads as one.
struct OneDriveAccount {
    std::string name;
    std::optional<std::string> user_folder;
};

struct CloudDetectionSources {
    const core::Environment& environment;
    // A small file's text; none when it cannot be read.
    std::function<std::optional<std::string>(const std::string& path)> read_file;
    CloudPaths paths;
    std::vector<OneDriveAccount> onedrive_accounts;  // the registry's; Windows only
    std::vector<core::MountTableEntry> mounts;       // Linux only
    std::vector<std::string> gvfs_mounts;            // the folders of GVfs's FUSE bridge; Linux only
};

// Environment, registry, the known folders under USERPROFILE with Dropbox's account file, the
// Nextcloud and ownCloud files under LOCALAPPDATA then APPDATA, GOOGLE_DRIVE_PATH; cleaned up.
std::vector<CloudRoot> detect_windows_cloud_roots(const CloudDetectionSources& sources);

// Environment, the known folders under $HOME, ~/.dropbox/info.json, the Nextcloud and ownCloud
// files in the config home, rclone's mounts by their remote's type, GVfs's Google Drive mounts,
// GOOGLE_DRIVE_PATH; cleaned up.
std::vector<CloudRoot> detect_linux_cloud_roots(const CloudDetectionSources& sources);

// Dropbox's info.json: the (lower-cased name, trimmed path) of its personal, business and team
// members, in name order; nothing for a text that is not a JSON object.
std::vector<std::pair<std::string, std::string>> dropbox_accounts(std::string_view info_json);

// The sync folders of a Nextcloud or ownCloud configuration: each line's value after
// "localFolder=" when only digits and backslashes precede it, trimmed and unquoted, each once.
std::vector<std::string> sync_client_folders(std::string_view config_text);

// rclone.conf: each remote's name and its `type`.
std::map<std::string, std::string, std::less<>> rclone_remote_types(std::string_view config_text);

}  // namespace tervane::platform
