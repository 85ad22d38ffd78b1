#include "network/network_folder.hpp"

namespace tervane::desktop {
namespace {

class HostNetworkFolders final : public NetworkFolderResolver {
public:
    core::Result<std::string> resolve_network_folder(std::string_view) override {
        return core::fail(core::ErrorCode::ProviderUnsupported, "Network folders are not supported on this platform.");
    }
};

}  // namespace

NetworkFolderResolver& host_network_folders() {
    static HostNetworkFolders resolver;
    return resolver;
}

}  // namespace tervane::desktop
