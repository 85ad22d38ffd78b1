// Network connections on Linux: a typed address (smb, sftp, dav, davs, nfs, or a UNC path as its
// smb:// address) mounted through GVfs and answered as its FUSE folder; the password a server
// asks for comes from the request, else from the keyring, and GVfs never saves it.

#include "tervane/core/mount_table.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/gvfs_folder.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/platform/network_paths.hpp"

namespace tervane::platform {
namespace {

core::TervaneError drive_letters_unsupported(std::string_view location) {
    return core::with_location(core::new_tervane_error(core::ErrorCode::ProviderUnsupported, kDriveLettersUnsupported),
                               location);
}

// A folder id must lie in one of GVfs's FUSE folders: any other path names no connection (and
// its enclosing mount is no network share to unmount).
bool in_gvfs_folder(const std::string& path) {
    for (const std::string& folder : gvfs_fuse_folders(core::read_mount_table()))
        if (path == folder || path.starts_with(folder + "/")) return true;
    return false;
}

}  // namespace

core::Result<NetworkConnection> LinuxPlatform::connect_network(const NetworkConnectionRequest& request) {
    TRY(auto uri, network_connection_uri(request.uri));
    TRY(auto letter, request_drive_letter(request.drive_letter));
    if (letter) return core::fail(drive_letters_unsupported(uri));
    MountLogin login;
    const std::string user = request.username.value_or("");
    if (const std::string_view trimmed = core::trim_blanks(user); !trimmed.empty())
        login.username = std::string(trimmed);
    login.password = [&]() -> std::optional<std::string> {
        if (request.password) return request.password;
        auto saved = secret_lookup(network_keyring_key(uri));
        return saved ? *saved : std::nullopt;
    };
    TRY(auto folder, gvfs_local_folder(uri, uri, kNetworkProbeLimit, &login));
    return NetworkConnection{.id = uri,
                             .uri = uri,
                             .local_path = std::move(folder),
                             .display = uri,
                             .mapped_drive = false,
                             .remembered = request.remember,
                             .detail = std::nullopt};
}

core::Result<void> LinuxPlatform::disconnect_network(std::string_view connection_id) {
    const std::string id(core::trim_blanks(connection_id));
    if (id.empty()) return core::fail(core::ErrorCode::InvalidInput, "A connection id is required.");
    if (connection_id_drive(id)) return core::fail(drive_letters_unsupported(id));
    if (id.starts_with('/')) {
        if (!in_gvfs_folder(id))
            return core::fail(
                core::with_location(core::new_tervane_error(core::ErrorCode::NotFound, kNoLongerConnected), id));
        return gvfs_disconnect(id, id);
    }
    TRY(auto uri, network_connection_uri(id));
    return gvfs_disconnect(uri, id);
}

}  // namespace tervane::platform
