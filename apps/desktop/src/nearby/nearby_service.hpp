#pragma once
// The nearby-transfer service as the registry holds it: this device's id, the node with its kept
// TLS identity, the pinned certificates, and how settings become the node's configuration.
// Without a TLS identity nearby transfer is off for the run; the rest of the program works.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "nearby/nearby_overrides.hpp"
#include "nearby/nearby_pins.hpp"
#include "settings/settings_record.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/transfer/device_name.hpp"
#include "tervane/transfer/identity.hpp"
#include "tervane/transfer/node.hpp"

namespace tervane::desktop {

class EventSink;

inline constexpr std::string_view kNearbyTarget = "tervane_desktop_lib::nearby_service";
inline constexpr std::string_view kNearbyDisabledWarning =
    "Nearby Transfer TLS identity could not be created; nearby transfer is disabled for this run";
inline constexpr std::string_view kNearbyUnavailableMessage =
    "Nearby Transfer is unavailable because its security certificate could not be created.";
inline constexpr std::string_view kListenerNotStarted = "Nearby Transfer listener could not start";
inline constexpr std::string_view kNearbyEventName = "nearby-event";

// What the start hands the nearby installer: tests put in their own identity and host name, the
// tools the overrides of TERVANE_TEST_NEARBY.
struct NearbySeams {
    // Empty: the identity kept in the data folder.
    transfer::TlsIdentityFactory make_tls;
    std::function<std::optional<std::string>()> host_name = transfer::system_host_name;
    std::optional<NearbyOverrides> overrides;
};

class NearbyService {
public:
    struct Parts {
        core::AppDirectories dirs;
        std::string device_id;
        const core::Environment* environment = nullptr;
        std::optional<std::string> host_name;
        std::optional<NearbyOverrides> overrides;
    };
    // With no node, nearby transfer is disabled and `disabled_because` says why.
    NearbyService(Parts parts, std::shared_ptr<transfer::NearbyNode> node,
                  std::optional<core::TervaneError> disabled_because);

    const std::string& device_id() const { return parts_.device_id; }
    bool enabled() const { return node_ != nullptr; }
    // The node, or the error every nearby command answers while transfer is disabled.
    core::Result<std::shared_ptr<transfer::NearbyNode>> node() const;
    NearbyPins& pins() { return pins_; }

    // The node's configuration for these settings.
    transfer::NearbyNodeConfig config_for(const Settings& settings) const;
    // Applies the settings to the node: stops, keeps or (re)starts its listener.
    core::Result<void> start_listener(const Settings& settings);
    // From now on the node's events reach the windows as `nearby-event`.
    void attach_events(EventSink& events);

private:
    Parts parts_;
    std::shared_ptr<transfer::NearbyNode> node_;
    std::optional<core::TervaneError> disabled_because_;
    NearbyPins pins_;
};

// Where accepted transfers go when the user names no other folder, from nearbyTransfer.saveTo.
std::string default_nearby_destination(std::string_view save_to, const core::Environment& environment,
                                       const core::AppDirectories& dirs);

}  // namespace tervane::desktop
