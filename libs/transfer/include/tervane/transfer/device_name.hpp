#pragma once
// How this device names itself to nearby devices.

#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/environment.hpp"
#include "tervane/transfer/wire_message.hpp"

namespace tervane::transfer {

inline constexpr std::string_view kDefaultDeviceName = "Tervane Device";
inline constexpr std::string_view kThisPlatform = "linux";
inline constexpr std::size_t kMaxConfiguredNameChars = 80;
inline constexpr std::size_t kMaxHostNameChars = 60;

// The configured name (nearbyTransfer.deviceName) when it is not blank; else the machine's name
// from COMPUTERNAME, HOSTNAME or, failing both, the system's host name; else "Tervane Device".
DeviceIdentity local_device_name(std::string_view configured_name, std::string_view device_id,
                                 const core::Environment& environment,
                                 const std::optional<std::string>& system_host_name);

// The system's host name, when it has one.
std::optional<std::string> system_host_name();

}  // namespace tervane::transfer
