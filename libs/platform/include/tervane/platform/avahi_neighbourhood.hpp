#pragma once
// The neighbourhood as Avahi announces it on the system bus: the SMB, SFTP and WebDAV services
// of "local", each resolved, one server per host and scheme.

#include <chrono>

#include "tervane/platform/network_records.hpp"

namespace tervane::platform {

// Ends once every browser has said all it knows and every service is resolved (a service that
// cannot be resolved is left out). Past `limit` the browse is cancelled and the answer is the
// timed-out one; nothing of it outlives the call.
NetworkDiscoveryResult browse_avahi_neighbourhood(std::chrono::milliseconds limit);

}  // namespace tervane::platform
