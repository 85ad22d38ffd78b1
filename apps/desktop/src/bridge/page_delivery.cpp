/*
 * Builds the JSON objects that page callbacks receive by joining text. Only the event name is
 * quoted here; payloads and messages go in unchanged, so each must already be valid JSON.
 */
#include "bridge/page_delivery.hpp"

#include "tervane/core/json_writer.hpp"

namespace tervane::desktop {

namespace json = core::json;

std::string event_payload(std::string_view event, std::uint32_t listener_id, std::string_view payload_json) {
    std::string payload = "{\"event\":" + json::quote_json_string(event);
    payload += ",\"id\":" + std::to_string(listener_id);
    payload += ",\"payload\":";
    payload += payload_json;
    payload += '}';
    return payload;
}

// Needs a non-null payload, and copies the shared bytes into a separate string for each listener.
void PageDelivery::deliver_event(const PageTarget& target, std::uint32_t handler, std::uint32_t listener_id,
                                 const PageEvent& event) {
    deliver(target, handler, event_payload(event.name, listener_id, *event.payload));
}

std::string channel_payload(const ChannelMessage& message) {
    std::string payload = "{\"index\":" + std::to_string(message.index);
    if (message.message) {
        payload += ",\"message\":" + *message.message;
    } else {
        payload += ",\"end\":true";
    }
    payload += '}';
    return payload;
}

}  // namespace tervane::desktop
