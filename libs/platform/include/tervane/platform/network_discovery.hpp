#pragma once
// What discovery answers, whatever finds the servers: the fixed outcomes (not supported, timed
// out, failed), one resource per path, the caps that bound a large network, and the order the
// Network page shows.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/platform/network_records.hpp"

namespace tervane::platform {

// How long the user waits for a listing.
inline constexpr auto kNetworkDiscoveryLimit = std::chrono::seconds(6);
// A listing stops taking items once it holds more than this many; items come in batches of
// at most kDiscoveryBatch, in at most kDiscoveryBatches batches.
inline constexpr std::size_t kDiscoveryStopAfter = 255;
inline constexpr std::size_t kDiscoveryBatch = 64;
inline constexpr std::size_t kDiscoveryBatches = 65;

inline constexpr std::string_view kSourceAvahi = "avahi";
inline constexpr std::string_view kSourceGio = "gio";
inline constexpr std::string_view kSourceTimeout = "timeout";
inline constexpr std::string_view kSourceUnavailable = "unavailable";

NetworkDiscoveryResult discovery_unsupported();
NetworkDiscoveryResult discovery_timed_out();
// "Network discovery failed. (<reason>)".
NetworkDiscoveryResult discovery_failed(std::string_view reason);
// Nothing listed, the message saying why.
NetworkDiscoveryResult discovery_unavailable(std::string_view message, std::string_view source);

// A server found on the network: path scheme://host/ (the port kept when it is not the
// scheme's own), named by its host.
NetworkResource server_resource(std::string_view scheme, std::string_view host, std::uint16_t port,
                                std::optional<std::string> comment);
// A share of a server: its path the server's path and the share's name.
NetworkResource share_resource(std::string_view server_path, std::string_view name, std::optional<std::string> comment);

// Collects resources in the order found: a path already held (ignoring ASCII case) keeps the
// first; blank paths are dropped.
class DiscoveredResources {
public:
    void add(NetworkResource resource);
    bool full() const { return resources_.size() > kDiscoveryStopAfter; }
    // Servers before shares, each by name in lower case.
    NetworkDiscoveryResult finish(std::string_view source) &&;

private:
    std::vector<NetworkResource> resources_;
};

}  // namespace tervane::platform
