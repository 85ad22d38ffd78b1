#pragma once
// How a host hands payloads to a page: `__TERVANE_PAGE__.deliver(callbackId, payload)`.
// A host that can run script in the page batches them through PageOutbox; one that talks to
// the page over a socket sends the id and payload and lets its page-side script call deliver.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dispatch/channel.hpp"

namespace tervane::desktop {

// One page shown by one window. `page` grows with every load, so a payload meant for a page
// that has since been reloaded (whose callback ids now mean something else) is recognisable.
struct PageTarget {
    std::string label;
    std::uint64_t page = 0;

    bool operator==(const PageTarget&) const = default;
};

// An event on its way to its listeners: the payload is serialised once and its bytes shared
// by every page it goes to.
struct PageEvent {
    std::string_view name;
    std::shared_ptr<const std::string> payload;  // compact JSON
    std::optional<std::string_view> latest;      // see Event::latest
};

class PageDelivery {
public:
    virtual ~PageDelivery() = default;
    // Called from any thread; payloads for one page must reach it in the order of the calls.
    // `payload_json` is compact JSON.
    virtual void deliver(const PageTarget& target, std::uint32_t callback_id, std::string payload_json) = 0;
    // One listener's event, as deliver(handler, event_payload(…)) by default; a host that
    // queues may keep the shared bytes and only the newest snapshot of a key.
    virtual void deliver_event(const PageTarget& target, std::uint32_t handler, std::uint32_t listener_id,
                               const PageEvent& event);
};

// {"event":<name>,"id":<listener id>,"payload":<payload>}
std::string event_payload(std::string_view event, std::uint32_t listener_id, std::string_view payload_json);

// {"index":n,"message":<message>}, or {"index":n,"end":true} for the end marker.
std::string channel_payload(const ChannelMessage& message);

}  // namespace tervane::desktop
