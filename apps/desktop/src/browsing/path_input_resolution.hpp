#pragma once
// Typed or dropped text to a place the browser can open, and the parent of a local location.

#include <optional>
#include <string_view>

#include "browsing/folder_source.hpp"
#include "network/network_folder.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/location.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kUnknownShellAlias =
    "Unknown shell: location. Try shell:Downloads, shell:Documents, shell:Desktop, shell:Home, shell:ThisPC or "
    "shell:Network.";

struct PathInputContext {
    const core::Environment& environment;
    FolderSource& files;
    NetworkFolderResolver& network;
    // The platform layer's name: "windows" calls the computer "This PC".
    std::string_view platform = "linux";
    core::PathDialect dialect = core::kHostPathDialect;
};

// Home, This PC, Network, a standard folder, a local folder, a network folder, an archive
// location or an archive file; or why the text names none of them.
core::Result<core::LocationRef> resolve_path_input(std::string_view input, const PathInputContext& context);

// The local location of the parent folder; none for other providers and for roots.
std::optional<core::LocationRef> local_parent_location(const core::LocationRef& location,
                                                       core::PathDialect dialect = core::kHostPathDialect);

}  // namespace tervane::desktop
