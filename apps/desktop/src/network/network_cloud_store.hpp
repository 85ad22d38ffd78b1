#pragma once
// Remembered network servers and cloud-root preferences, read once at start-up.

#include <filesystem>
#include <string_view>

#include "network/network_cloud_records.hpp"
#include "tervane/core/guarded.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kNetworkFileName = "network.json";
inline constexpr std::string_view kCloudFileName = "cloud.json";
inline constexpr std::string_view kNetworkCloudTarget = "tervane_desktop_lib::phase10_store";
inline constexpr std::string_view kNetworkCloudCorrupt = "phase 10 data file corrupt; using defaults";

struct NetworkCloudStore {
    std::filesystem::path network_path;
    std::filesystem::path cloud_path;
    core::SharedGuarded<SavedServers> servers;
    core::SharedGuarded<CloudPreferences> cloud;
};

// A missing or unreadable file gives the defaults silently; one that does not parse gives the
// defaults and a warning naming it.
NetworkCloudStore load_network_cloud_store(const std::filesystem::path& config_dir);

}  // namespace tervane::desktop
