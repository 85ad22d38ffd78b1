#pragma once
// Network folders typed as addresses ("smb://…") or share paths: the providers resolve them to a
// folder path that can be listed, probing the folder on the way.

#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

class NetworkFolderResolver {
public:
    virtual ~NetworkFolderResolver() = default;
    // The resolved folder path, or why the text is not a reachable network folder.
    virtual core::Result<std::string> resolve_network_folder(std::string_view text) = 0;
};

// Through the platform's own resolver (GVfs on Linux); its errors unchanged.
class PlatformNetworkFolders final : public NetworkFolderResolver {
public:
    explicit PlatformNetworkFolders(platform::PlatformBridge& platform) : platform_(platform) {}
    core::Result<std::string> resolve_network_folder(std::string_view text) override;

private:
    platform::PlatformBridge& platform_;
};

}  // namespace tervane::desktop
