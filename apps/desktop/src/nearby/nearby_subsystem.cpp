#include "nearby/nearby_subsystem.hpp"

#include <memory>

#include "dispatch/command_adapter.hpp"
#include "nearby/nearby_commands.hpp"
#include "nearby/nearby_injected.hpp"
#include "settings/settings_injected.hpp"
#include "settings/settings_store.hpp"
#include "tervane/transfer/device_id.hpp"

namespace tervane::desktop {
namespace {

std::span<const CommandEntry> nearby_command_rows() {
    static const CommandEntry rows[] = {
        {"get_nearby_status", CommandKind::sync, adapt(get_nearby_status)},
        {"confirm_nearby_pairing", CommandKind::sync, adapt(confirm_nearby_pairing, "sessionId", "code")},
        // "Always allow" writes the settings' allowed devices, in order with the settings' other writers.
        {"respond_nearby_offer", CommandKind::blocking,
         adapt(respond_nearby_offer, "pairingId", "accept", "destination", "alwaysAllow", "senderDeviceId"),
         &kSettingsStrand},
        {"cancel_nearby_transfer", CommandKind::sync, adapt(cancel_nearby_transfer, "jobId")},
        {"pause_nearby_transfer", CommandKind::sync, adapt(pause_nearby_transfer, "jobId", "paused")},
        {"list_nearby_transfers", CommandKind::sync, adapt(list_nearby_transfers)},
        // One datagram out, then the whole listening window.
        {"discover_nearby_devices", CommandKind::blocking, adapt(discover_nearby_devices, "requestId")},
        // Collects and connects on the blocking pool; the transfer then runs on the node's own runtime.
        {"start_nearby_send", CommandKind::async, adapt(start_nearby_send, "request")},
    };
    return rows;
}

void warn_disabled(const core::TervaneError& error) {
    core::log_warn(kNearbyTarget, kNearbyDisabledWarning, {core::log_display("error", core::error_debug_text(error))});
}

void install_nearby(Installation& installation) {
    const NearbySeams* given = installation.seams.find<NearbySeams>();
    const NearbySeams seams = given ? *given : NearbySeams{};
    const Settings settings = installation.settings ? installation.settings->snapshot() : default_settings();
    NearbyService::Parts parts{
        installation.dirs,
        transfer::load_nearby_device_id(settings.nearby_transfer.device_id, installation.dirs.config),
        &installation.environment, seams.host_name ? seams.host_name() : std::nullopt, seams.overrides};
    auto identity = seams.make_tls ? seams.make_tls() : transfer::load_or_create_identity(installation.dirs.data);
    std::shared_ptr<NearbyService> service;
    if (identity) {
        // The node starts from the settings of the start; the setup step starts its listener.
        NearbyService configured(parts, nullptr, std::nullopt);
        auto node = transfer::NearbyNode::create(std::move(identity).value(), configured.config_for(settings),
                                                 nearby_timings(seams.overrides));
        service = std::make_shared<NearbyService>(std::move(parts), std::move(node), std::nullopt);
    } else {
        warn_disabled(identity.error());
        service = std::make_shared<NearbyService>(std::move(parts), nullptr, std::move(identity).error());
    }
    installation.services.add(std::move(service));
}

}  // namespace

// First among the stores: the device id and the identity come before the browser data.
const Subsystem kNearbySubsystem{"nearby service", nearby_command_rows, install_nearby, InstallStage::browser_data};

}  // namespace tervane::desktop
