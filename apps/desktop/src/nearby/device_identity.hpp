#pragma once
// How this device names itself to nearby devices.

#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/environment.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kDefaultDeviceName = "Tervane Device";
inline constexpr std::string_view kThisPlatform = "linux";
inline constexpr std::size_t kMaxConfiguredNameChars = 80;
inline constexpr std::size_t kMaxHostNameChars = 60;

struct DeviceIdentity {
    std::string device_id;
    std::string name;
    std::string platform;

    bool operator==(const DeviceIdentity&) const = default;
};

// The configured name (nearbyTransfer.deviceName) when it is not blank; else the machine's name
// from COMPUTERNAME, HOSTNAME or, failing both, the system's host name; else "Tervane Device".
DeviceIdentity local_device_name(std::string_view configured_name, std::string_view device_id,
                                 const core::Environment& environment,
                                 const std::optional<std::string>& system_host_name);

// The system's host name, when it has one.
std::optional<std::string> system_host_name();

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::DeviceIdentity> {
    using T = desktop::DeviceIdentity;
    static constexpr std::string_view name = "DeviceIdentity";
    static constexpr auto list = std::tuple{
        field("deviceId", &T::device_id, required),
        field("name", &T::name, required),
        field("platform", &T::platform, required),
    };
};
extern template struct Codec<desktop::DeviceIdentity>;

}  // namespace tervane::core::json
