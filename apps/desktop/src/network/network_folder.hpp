#pragma once
// Network folders typed as addresses ("smb://…") or share paths: the providers resolve them to a
// folder path that can be listed, probing the folder on the way.

#include <string>
#include <string_view>

#include "tervane/core/error.hpp"

namespace tervane::desktop {

class NetworkFolderResolver {
public:
    virtual ~NetworkFolderResolver() = default;
    // The resolved folder path, or why the text is not a reachable network folder.
    virtual core::Result<std::string> resolve_network_folder(std::string_view text) = 0;
};

// This host reaches no network shares by address: every text answers PROVIDER_UNSUPPORTED.
NetworkFolderResolver& host_network_folders();

}  // namespace tervane::desktop
