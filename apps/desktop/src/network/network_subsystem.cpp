/*
 * Publishes the network and cloud commands to the dispatcher and installs the store they work on.
 * The row table ties each command name to an adapted handler, and the installer puts one shared
 * NetworkCloudStore into the service registry. Handlers that take the store get it from there, so
 * it has to be installed before such a command runs.
 */
#include "network/network_subsystem.hpp"

#include <memory>

#include "dispatch/command_adapter.hpp"
#include "network/cloud_commands.hpp"
#include "network/connection_commands.hpp"
#include "network/keyring_commands.hpp"
#include "network/network_cloud_store.hpp"
#include "network/network_injected.hpp"
#include "network/saved_servers.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {
namespace {

// The strings given to adapt name the arguments a caller sends, in the handler's order. Parameters
// that come from the registry are not named: remove_recent_server takes a store and a uri, and its
// row lists just "uri".
std::span<const CommandEntry> network_command_rows() {
    static const CommandEntry rows[] = {
        // Cloud roots and the user's preferences of them
        {"get_cloud_roots", CommandKind::async, adapt(get_cloud_roots), nullptr, "Cloud roots"},
        {"hide_cloud_root", CommandKind::async, adapt(hide_cloud_root, "id", "hidden"), nullptr,
         "Cloud root preference"},
        {"add_custom_cloud_root", CommandKind::async, adapt(add_custom_cloud_root, "path", "label"), nullptr,
         "Cloud folder"},
        {"remove_custom_cloud_root", CommandKind::async, adapt(remove_custom_cloud_root, "id"), nullptr,
         "Cloud folder"},
        // Items inside cloud roots
        {"get_cloud_file_status", CommandKind::async, adapt(get_cloud_file_status, "paths"), nullptr,
         "Cloud file status"},
        {"get_cloud_actions", CommandKind::async, adapt(get_cloud_actions, "paths"), nullptr, "Cloud actions"},
        // Servers the user connected to
        {"get_recent_servers", CommandKind::blocking, adapt(get_recent_servers)},
        {"remove_recent_server", CommandKind::blocking, adapt(remove_recent_server, "uri")},
        {"clear_recent_servers", CommandKind::blocking, adapt(clear_recent_servers)},
        // Network shares and the servers of the neighbourhood
        {"connect_network", CommandKind::async, adapt(connect_network, "request"), nullptr, "Network connection"},
        {"disconnect_network", CommandKind::async, adapt(disconnect_network, "id"), nullptr, "Disconnect network"},
        {"discover_network", CommandKind::async, adapt(discover_network, "requestId", "server"), nullptr,
         "Network discovery"},
        // The system keyring
        {"secret_store", CommandKind::async, adapt(secret_store, "key", "value"), nullptr, "Keyring"},
        {"secret_lookup", CommandKind::async, adapt(secret_lookup, "key"), nullptr, "Keyring"},
        {"secret_delete", CommandKind::async, adapt(secret_delete, "key"), nullptr, "Keyring"},
    };
    // The span points into the static array, so it stays valid after the return.
    return rows;
}

// Reads both files once, at installation; later commands share this one object and its guarded
// lists.
void install_network(Installation& installation) {
    installation.services.add(std::make_shared<NetworkCloudStore>(load_network_cloud_store(installation.dirs.config)));
}

}  // namespace

// The extern declaration in the header gives this const object external linkage; without it the
// name would be local to this file.
const Subsystem kNetworkSubsystem{"network and cloud", network_command_rows, install_network};

}  // namespace tervane::desktop
