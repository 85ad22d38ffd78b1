#include "nearby/nearby_service.hpp"

#include "tervane/core/log.hpp"

namespace tervane::desktop {

core::Result<std::shared_ptr<TransferNode>> create_nearby_identity(const DeviceIdentity& device,
                                                                   std::shared_ptr<NearbyListenerState> listener,
                                                                   const TlsIdentityFactory& make_tls) {
    TRY(auto tls, make_tls());
    auto node = std::make_shared<TransferNode>();
    node->tls = std::move(tls);
    node->device = device;
    node->listener = std::move(listener);
    return node;
}

core::Result<std::shared_ptr<TransferNode>> NearbyService::node() const {
    if (node_) return node_;
    auto error = core::new_tervane_error(core::ErrorCode::Internal, kNearbyUnavailableMessage);
    if (disabled_because_) error.detail = disabled_because_->detail;
    return core::unexpected(std::move(error));
}

std::shared_ptr<NearbyService> start_nearby_service(const core::AppDirectories& dirs, std::string device_id,
                                                    const DeviceIdentity& device,
                                                    std::shared_ptr<NearbyListenerState> listener,
                                                    const TlsIdentityFactory& make_tls) {
    auto node = create_nearby_identity(device, listener, make_tls);
    if (node)
        return std::make_shared<NearbyService>(dirs, std::move(device_id), std::move(node).value(), std::move(listener),
                                               std::nullopt);
    core::log_warn(kNearbyTarget, kNearbyDisabledWarning,
                   {core::log_display("error", core::error_debug_text(node.error()))});
    return std::make_shared<NearbyService>(dirs, std::move(device_id), nullptr, std::move(listener),
                                           std::move(node).error());
}

}  // namespace tervane::desktop
