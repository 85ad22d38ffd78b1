/*
 * Answers the nearby commands by fetching the node from the service and passing the call on. When
 * there is no node, the service's error goes back to the caller and nothing else happens.
 * Answering an offer is the one command that also changes stored state: the settings' allowed
 * devices and the pins.
 */
#include "nearby/nearby_commands.hpp"

#include <algorithm>

#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {

core::Result<transfer::NearbyStatus> get_nearby_status(const NearbyService& service) {
    TRY(auto node, service.node());
    return node->status();
}

core::Result<void> confirm_nearby_pairing(const NearbyService& service, const std::string& session_id,
                                          const std::string& code) {
    TRY(auto node, service.node());
    return node->confirm_pairing(session_id, code);
}

core::Result<void> respond_nearby_offer(NearbyService& service, SettingsStore& settings, const std::string& pairing_id,
                                        bool accept, const std::optional<std::string>& destination,
                                        const std::optional<bool>& always_allow,
                                        const std::optional<std::string>& sender_device_id) {
    TRY(auto node, service.node());
    // Declining never stores anything, even with always_allow set; an unset always_allow counts as
    // false.
    if (accept && always_allow.value_or(false)) {
        if (!sender_device_id || core::trim_blanks(*sender_device_id).empty())
            return core::fail(core::ErrorCode::InvalidInput, kAlwaysAllowNeedsId);
        // Looked up before anything is written, so an offer the node cannot find leaves settings
        // and pins as they were.
        TRY(const transfer::OfferPeer peer, node->pending_offer_peer(pairing_id));
        Settings current = settings.snapshot();
        auto& allowed = current.nearby_transfer.allowed_devices;
        // A device already listed is not added twice and the settings are not rewritten, but it is
        // still pinned below, so a changed fingerprint replaces the earlier one.
        if (std::find(allowed.begin(), allowed.end(), peer.device_id) == allowed.end()) {
            allowed.push_back(peer.device_id);
            // `current` takes the settings that the update returns, and the node is given the list
            // from those.
            TRY(current, apply_settings_update(settings, std::move(current)));
        }
        TRY(auto pins, service.pins().pin(peer.device_id, peer.fingerprint));
        // The node gets the full list and all pins, not just the new device. A failed settings or
        // pin write has returned before this, leaving the offer unanswered.
        node->replace_allowed(current.nearby_transfer.allowed_devices, std::move(pins));
    }
    return node->answer_offer(pairing_id, {accept, destination});
}

core::Result<void> cancel_nearby_transfer(const NearbyService& service, const std::string& job_id) {
    TRY(auto node, service.node());
    return node->cancel(job_id);
}

core::Result<void> pause_nearby_transfer(const NearbyService& service, const std::string& job_id, bool paused) {
    TRY(auto node, service.node());
    return node->pause(job_id, paused);
}

core::Result<std::vector<transfer::NearbyTransferJob>> list_nearby_transfers(const NearbyService& service) {
    TRY(auto node, service.node());
    return node->list();
}

core::Result<std::vector<transfer::DiscoveredDevice>> discover_nearby_devices(
    const NearbyService& service, const std::optional<std::string>& /*request_id*/) {
    TRY(auto node, service.node());
    return node->discover(transfer::kDiscoveryWindowMs);
}

CommandTask<core::Result<transfer::NearbySendSession>> start_nearby_send(CommandContext& context,
                                                                         const NearbyService& service,
                                                                         transfer::StartNearbySendRequest request) {
    auto node = service.node();
    // A coroutine cannot use a plain return, so the error is passed on by hand here where the
    // other commands use TRY.
    if (!node) co_return core::fail(std::move(node).error());
    co_return co_await context.blocking("Nearby Transfer scan", [&] { return (*node)->start_send(request); });
}

}  // namespace tervane::desktop
