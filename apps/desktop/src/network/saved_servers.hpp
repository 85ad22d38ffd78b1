#pragma once
// The network servers the user connected to, newest first, as network.json holds them: recorded
// after a connection, removed or cleared by the user, saved whole one change at a time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "network/network_cloud_store.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::size_t kMaxRecentServers = 30;

// The text shown for an address: without its scheme and user part ("smb://ann@nas/docs/" gives
// "nas/docs"), the address itself when nothing is left.
std::string server_label(std::string_view uri);

// Adds or refreshes one server at the front (one entry per address, ignoring ASCII case; at
// most 30) and saves the file.
core::Result<void> record_recent_server(NetworkCloudStore& store, const core::Clock& clock, std::string_view uri);

// Commands. A failed save is the answer; the list in memory keeps the change.
std::vector<RecentServer> get_recent_servers(const NetworkCloudStore& store);
core::Result<std::vector<RecentServer>> remove_recent_server(NetworkCloudStore& store, const std::string& uri);
core::Result<void> clear_recent_servers(NetworkCloudStore& store);

}  // namespace tervane::desktop
