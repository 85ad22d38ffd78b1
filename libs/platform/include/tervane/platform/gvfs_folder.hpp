#pragma once
// A GVfs location (smb://, sftp://, …) as a folder that local file access can list: the path
// GVfs's FUSE bridge gives it under $XDG_RUNTIME_DIR/gvfs.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/mount_table.hpp"

namespace tervane::platform {

// A server that does not answer must not hold the caller longer than this.
inline constexpr auto kNetworkProbeLimit = std::chrono::seconds(30);

// The folders of GVfs's FUSE bridge (mounted as fuse.gvfsd-fuse), one per GVfs mount, named by
// their backend ("smb-share:server=nas,share=docs"); none when the bridge is not mounted.
std::vector<std::string> gvfs_fuse_folders(const std::vector<core::MountTableEntry>& mounts);

// Mounts the location's volume when it is not mounted yet, without asking anyone (GVfs uses
// the keyring or no credentials), then checks that it is a folder. Errors name `location`
// (the text as typed) and carry GIO's reason as detail: ACCESS_DENIED, NETWORK_UNAVAILABLE
// (also past the limit), NOT_FOUND, NOT_A_DIRECTORY, PROVIDER_UNSUPPORTED when this machine
// has no GVfs for the scheme or no FUSE path for it, else INTERNAL.
core::Result<std::string> gvfs_local_folder(const std::string& uri, std::string_view location,
                                            std::chrono::milliseconds limit = kNetworkProbeLimit);

// Unmounts the GVfs mount that holds `folder` (a folder of GVfs's FUSE bridge) as the desktop
// does, never forced: a mount still in use answers FILE_IN_USE. Errors name `location`.
core::Result<void> gvfs_unmount_folder(const std::string& folder, std::string_view location,
                                       std::chrono::milliseconds limit = kNetworkProbeLimit);

}  // namespace tervane::platform
