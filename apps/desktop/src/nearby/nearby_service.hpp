#pragma once
// The nearby-transfer service as the application state holds it: this device's id, the transfer
// node with this run's TLS identity, and the listener state the setup step hands to the
// listener it starts. Without a TLS identity nearby transfer is off for the run; the rest of
// the program works.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "nearby/device_identity.hpp"
#include "nearby/tls_identity.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::uint16_t kDiscoveryPort = 47823;
inline constexpr std::uint16_t kTransferPort = 47824;
inline constexpr std::string_view kNearbyTarget = "tervane_desktop_lib::nearby_service";
inline constexpr std::string_view kNearbyDisabledWarning =
    "Nearby Transfer TLS identity could not be created; nearby transfer is disabled for this run";
inline constexpr std::string_view kNearbyUnavailableMessage =
    "Nearby Transfer is unavailable because its security certificate could not be created.";

// Shared by the service, the transfer node and the running listener; the listener subsystem
// fills it in.
struct NearbyListenerState {
    std::mutex mutex;
};

struct TransferNode {
    NearbyTlsIdentity tls;
    DeviceIdentity device;
    std::uint16_t discovery_port = kDiscoveryPort;
    std::uint16_t transfer_port = kTransferPort;
    std::shared_ptr<NearbyListenerState> listener;
};

// The node for this device; fails with the certificate generator's error.
core::Result<std::shared_ptr<TransferNode>> create_nearby_identity(const DeviceIdentity& device,
                                                                   std::shared_ptr<NearbyListenerState> listener,
                                                                   const TlsIdentityFactory& make_tls);

class NearbyService {
public:
    // With no node, nearby transfer is disabled and `disabled_because` says why.
    NearbyService(core::AppDirectories dirs, std::string device_id, std::shared_ptr<TransferNode> node,
                  std::shared_ptr<NearbyListenerState> listener, std::optional<core::TervaneError> disabled_because)
        : dirs_(std::move(dirs)),
          device_id_(std::move(device_id)),
          node_(std::move(node)),
          listener_(std::move(listener)),
          disabled_because_(std::move(disabled_because)) {}

    const core::AppDirectories& dirs() const { return dirs_; }
    const std::string& device_id() const { return device_id_; }
    const std::shared_ptr<NearbyListenerState>& listener_state() const { return listener_; }
    bool enabled() const { return node_ != nullptr; }
    // The node, or the error every nearby command answers while transfer is disabled.
    core::Result<std::shared_ptr<TransferNode>> node() const;

private:
    core::AppDirectories dirs_;
    std::string device_id_;
    std::shared_ptr<TransferNode> node_;
    std::shared_ptr<NearbyListenerState> listener_;
    std::optional<core::TervaneError> disabled_because_;
};

// Builds the service; when the TLS identity cannot be made it logs a warning and answers a
// service with nearby transfer disabled instead of ending the program.
std::shared_ptr<NearbyService> start_nearby_service(const core::AppDirectories& dirs, std::string device_id,
                                                    const DeviceIdentity& device,
                                                    std::shared_ptr<NearbyListenerState> listener,
                                                    const TlsIdentityFactory& make_tls);

}  // namespace tervane::desktop
