#pragma once
// A GVfs location (smb://, sftp://, …) as a folder that local file access can list: the path
// GVfs's FUSE bridge gives it under $XDG_RUNTIME_DIR/gvfs.

#include <chrono>
#include <functional>
#include <optional>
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

// How a mount answers a server that asks for a password: once, with the user name given (else
// the one GVfs proposes) and the password `password` gives; none refuses the mount. GVfs is
// told never to save it.
struct MountLogin {
    std::optional<std::string> username;
    std::function<std::optional<std::string>()> password;
};

// Mounts the location's volume when it is not mounted yet (without a login nobody is asked and
// a server that wants a password refuses), then checks that it is a folder. Errors name
// `location` (the text as typed) and carry GIO's reason as detail: ACCESS_DENIED,
// NETWORK_UNAVAILABLE (also past the limit), NOT_FOUND, NOT_A_DIRECTORY, PROVIDER_UNSUPPORTED
// when this machine has no GVfs for the scheme or no FUSE path for it, else INTERNAL.
core::Result<std::string> gvfs_local_folder(const std::string& uri, std::string_view location,
                                            std::chrono::milliseconds limit = kNetworkProbeLimit,
                                            const MountLogin* login = nullptr);

// The names of a GVfs folder's children (an smb server's shares), the folder mounted first when
// it is not; it stops once more than kDiscoveryStopAfter are held. Errors as gvfs_local_folder's; CANCELLED past the
// limit.
core::Result<std::vector<std::string>> gvfs_child_names(const std::string& uri, std::string_view location,
                                                        std::chrono::milliseconds limit);

// Unmounts the GVfs mount that holds `target` (a GVfs URI or a folder of the FUSE bridge),
// never forced. NOT_FOUND "The network connection is no longer connected." when no mount holds
// it; FILE_IN_USE while files are open on it. Errors name `location`.
core::Result<void> gvfs_disconnect(const std::string& target, std::string_view location,
                                   std::chrono::milliseconds limit = kNetworkProbeLimit);

// Unmounts the GVfs mount that holds `folder` (a folder of GVfs's FUSE bridge) as the desktop
// does, never forced: a mount still in use answers FILE_IN_USE. Errors name `location`.
core::Result<void> gvfs_unmount_folder(const std::string& folder, std::string_view location,
                                       std::chrono::milliseconds limit = kNetworkProbeLimit);

}  // namespace tervane::platform
