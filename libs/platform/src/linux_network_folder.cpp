// Network folders on Linux: the typed address checked, then reached through GVfs.

#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/gvfs_folder.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/platform/network_folder_address.hpp"

namespace tervane::platform {

core::Result<ResolvedNetworkFolder> LinuxPlatform::resolve_network_folder(std::string_view input) {
    TRY(auto uri, network_folder_uri(input));
    TRY(auto path, gvfs_local_folder(uri, core::trim_blanks(input)));
    return ResolvedNetworkFolder{std::move(path)};
}

}  // namespace tervane::platform
