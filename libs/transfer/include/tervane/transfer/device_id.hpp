#pragma once
// The id this device shows to nearby devices: the setting when it is set, else the id kept in
// config/nearby-device-id, else a new random id written there.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tervane::transfer {

inline constexpr std::string_view kDeviceIdFileName = "nearby-device-id";
inline constexpr std::size_t kMaxDeviceIdBytes = 100;

// 1 to 100 bytes of UTF-8 without control characters.
bool is_usable_device_id(std::string_view id);

// `setting_device_id` is nearbyTransfer.deviceId. Never fails: a file that cannot be written
// only means a new id again at the next start.
std::string load_nearby_device_id(std::string_view setting_device_id, const std::filesystem::path& config_dir);

}  // namespace tervane::transfer
