#pragma once
// Connecting (from an application window) and disconnecting network shares through the platform, the password kept in
// the system keyring when the user asks for it, and the servers the user connected to recorded.

#include <string>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "dispatch/window_record.hpp"
#include "network/network_cloud_store.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kNetworkPathRequired = "Enter a network path or server address.";
inline constexpr std::string_view kConnectionIdRequired = "A connection id is required.";
inline constexpr std::string_view kRecentServerNotSaved = "could not persist recent network server";

CommandTask<core::Result<platform::NetworkConnection>> connect_network(CommandContext& context, const WindowRecord&,
                                                                       platform::PlatformBridge& platform,
                                                                       NetworkCloudStore& store,
                                                                       const core::Clock& clock,
                                                                       platform::NetworkConnectionRequest request);

CommandTask<core::Result<void>> disconnect_network(CommandContext& context, platform::PlatformBridge& platform,
                                                   std::string id);

// The neighbourhood (a blank or missing server) or one server's shares. The request id is
// taken and not used: the page cancels only its own wait.
CommandTask<core::Result<platform::NetworkDiscoveryResult>> discover_network(CommandContext& context,
                                                                             platform::PlatformBridge& platform,
                                                                             std::optional<std::string> request_id,
                                                                             std::optional<std::string> server);

}  // namespace tervane::desktop
