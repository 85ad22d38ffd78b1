#include "network/network_subsystem.hpp"

#include <memory>

#include "network/network_cloud_store.hpp"

namespace tervane::desktop {
namespace {

std::span<const CommandEntry> network_command_rows() { return {}; }

void install_network(Installation& installation) {
    installation.services.add(std::make_shared<NetworkCloudStore>(load_network_cloud_store(installation.dirs.config)));
}

}  // namespace

const Subsystem kNetworkSubsystem{"network and cloud", network_command_rows, install_network};

}  // namespace tervane::desktop
