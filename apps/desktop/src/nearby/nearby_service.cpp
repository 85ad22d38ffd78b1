/*
 * Holds the nearby node, or the reason there is none, together with the pins, and turns the user's
 * settings into the node's configuration. Starting the listener builds that configuration afresh
 * from the settings passed in, the current pins and the overrides. Events travel the other way,
 * from the node through a sink into the program's event hub.
 */
#include "nearby/nearby_service.hpp"

#include "dispatch/event_hub.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/transfer/device_name.hpp"

namespace tervane::desktop {

// `pins_` reads the config folder from `parts_`, since the parameter has been moved from by then;
// `parts_` must stay declared ahead of it. Building it also reads the pins file.
NearbyService::NearbyService(Parts parts, std::shared_ptr<transfer::NearbyNode> node,
                             std::optional<core::TervaneError> disabled_because)
    : parts_(std::move(parts)),
      node_(std::move(node)),
      disabled_because_(std::move(disabled_because)),
      pins_(parts_.dirs.config / kNearbyPinsFileName) {}

// The caller shares ownership, so the node lives on while a command uses it. Without a node the
// message is the general one, and the stored reason adds only its detail.
core::Result<std::shared_ptr<transfer::NearbyNode>> NearbyService::node() const {
    if (node_) return node_;
    auto error = core::new_tervane_error(core::ErrorCode::Internal, kNearbyUnavailableMessage);
    if (disabled_because_) error.detail = disabled_because_->detail;
    return core::fail(std::move(error));
}

std::string default_nearby_destination(std::string_view save_to, const core::Environment& environment,
                                       const core::AppDirectories& dirs) {
    // Anything other than the two exact names, such as "Desktop" or a blank, means downloads.
    const std::string_view key = save_to == "desktop" || save_to == "documents" ? save_to : "downloads";
    const auto places = core::standard_locations(environment);
    const auto find = [&](std::string_view id) -> std::optional<std::string> {
        for (const auto& place : places)
            if (place.id == id && !place.path.empty()) return place.path;
        return std::nullopt;
    };
    if (auto place = find(key)) return *place;
    // This fallback serves every key: with no desktop folder known and a home of /home/a,
    // "desktop" gives /home/a/Downloads.
    if (auto home = find("home")) return (std::filesystem::path(*home) / "Downloads").string();
    return (dirs.data / "Downloads").string();
}

transfer::NearbyNodeConfig NearbyService::config_for(const Settings& settings) const {
    const auto& nearby = settings.nearby_transfer;
    transfer::NearbyNodeConfig config;
    config.identity = transfer::local_device_name(nearby.device_name, parts_.device_id, *parts_.environment,
                                                  parts_.host_name);
    config.default_destination = default_nearby_destination(nearby.save_to, *parts_.environment, parts_.dirs);
    config.allowed_device_ids = nearby.allowed_devices;
    config.pins = pins_.snapshot();
    config.discoverable = nearby.discoverable;
    // Applied last so that they win over the defaults. The test is for presence, so a port of 0 is
    // copied too.
    if (const auto& o = parts_.overrides) {
        if (o->host) config.bind_host = *o->host;
        if (o->discovery_port) config.discovery_port = *o->discovery_port;
        if (o->transfer_port) config.transfer_port = *o->transfer_port;
    }
    return config;
}

core::Result<void> NearbyService::start_listener(const Settings& settings) {
    TRY(auto node, node());
    return node->start_listener(config_for(settings));
}

// The sink keeps a reference to `events`, which must outlive the node's use of it. Without a node
// there is nothing to attach.
void NearbyService::attach_events(EventSink& events) {
    if (!node_) return;
    node_->set_event_sink([&events](const transfer::NearbyEvent& event) {
        // A newer record of a job replaces one that has not reached a page yet.
        std::optional<std::string> latest;
        // The key holds the job's id, so updates of job "7" share "nearby:7" and leave job "8"
        // alone. Other kinds of event carry no key.
        if (const auto* updated = std::get_if<transfer::JobUpdatedEvent>(&event)) latest = "nearby:" + updated->job.id;
        events.emit({std::string(kNearbyEventName), std::nullopt, transfer::serialize_nearby_event(event), latest});
    });
}

}  // namespace tervane::desktop
