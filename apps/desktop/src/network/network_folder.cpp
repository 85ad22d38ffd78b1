/*
 * Hands the text to the platform bridge and moves the path out of its answer.
 */
#include "network/network_folder.hpp"

namespace tervane::desktop {

core::Result<std::string> PlatformNetworkFolders::resolve_network_folder(std::string_view text) {
    TRY(auto folder, platform_.resolve_network_folder(text));
    return std::move(folder.path);
}

}  // namespace tervane::desktop
