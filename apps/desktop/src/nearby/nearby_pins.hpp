#pragma once
// The certificates that "Always allow" pinned, by device id, kept in config/nearby-pins.json:
// an allowed device is let in unasked only while it shows the certificate it was allowed with.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kNearbyPinsFileName = "nearby-pins.json";

struct NearbyPin {
    std::string device_id;
    std::string fingerprint;
    bool operator==(const NearbyPin&) const = default;
};

class NearbyPins {
public:
    // An unreadable file reads as no pins: those devices are asked again.
    explicit NearbyPins(std::filesystem::path file);
    std::map<std::string, std::string> snapshot() const;
    // Pins the device to the fingerprint, replacing an earlier pin, and writes the file.
    core::Result<std::map<std::string, std::string>> pin(const std::string& device_id, const std::string& fingerprint);

private:
    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> pins_;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::NearbyPin> {
    using T = desktop::NearbyPin;
    static constexpr std::string_view name = "NearbyPin";
    static constexpr auto list = std::tuple{
        field("deviceId", &T::device_id, required),
        field("fingerprint", &T::fingerprint, required),
    };
};
extern template struct Codec<desktop::NearbyPin>;

}  // namespace tervane::core::json
