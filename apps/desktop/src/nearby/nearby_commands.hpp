#pragma once
// The nearby commands: the node's status, pairing and offer answers, pause, cancel, the job
// list, and the search for devices.

#include <optional>
#include <string>
#include <vector>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "nearby/nearby_service.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/error.hpp"
#include "tervane/transfer/events.hpp"
#include "tervane/transfer/send.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kAlwaysAllowNeedsId = "A sender device id is required to always allow this device.";

core::Result<transfer::NearbyStatus> get_nearby_status(const NearbyService& service);
core::Result<void> confirm_nearby_pairing(const NearbyService& service, const std::string& session_id,
                                          const std::string& code);
// "Always allow" pins the certificate the pending offer's sender showed, under that offer's own
// device id: the `sender_device_id` argument is only required to be present.
core::Result<void> respond_nearby_offer(NearbyService& service, SettingsStore& settings, const std::string& pairing_id,
                                        bool accept, const std::optional<std::string>& destination,
                                        const std::optional<bool>& always_allow,
                                        const std::optional<std::string>& sender_device_id);
core::Result<void> cancel_nearby_transfer(const NearbyService& service, const std::string& job_id);
core::Result<void> pause_nearby_transfer(const NearbyService& service, const std::string& job_id, bool paused);
core::Result<std::vector<transfer::NearbyTransferJob>> list_nearby_transfers(const NearbyService& service);
// Waits the whole listening window; `request_id` has no effect.
core::Result<std::vector<transfer::DiscoveredDevice>> discover_nearby_devices(
    const NearbyService& service, const std::optional<std::string>& request_id);

// Collects the selection and connects on the blocking pool; answers once the send task waits for
// the receiver's code.
CommandTask<core::Result<transfer::NearbySendSession>> start_nearby_send(CommandContext& context,
                                                                         const NearbyService& service,
                                                                         transfer::StartNearbySendRequest request);

}  // namespace tervane::desktop
