#pragma once
// The pages a host shows, one per window label, and the events each page listens to. A page
// that loads anew (a reload) starts with no listeners, and payloads still on their way to
// the page it replaced are dropped: the new page reuses the old one's callback ids.
// Safe to use from any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bridge/page_delivery.hpp"
#include "dispatch/event_hub.hpp"

namespace tervane::desktop {

struct EventListener {
    std::string event;
    // The window label whose events it wants; absent for every event the page receives.
    std::optional<std::string> target;
    std::uint32_t handler = 0;  // the page's callback id
};

class PageRegistry {
public:
    // The delivery must outlive the registry.
    explicit PageRegistry(PageDelivery& delivery);

    // A page has started loading in the window: it replaces the window's previous page.
    PageTarget page_loaded(std::string_view label);
    // The window is gone, with its page and listeners.
    void window_gone(std::string_view label);
    bool is_current(const PageTarget& target) const;
    std::optional<PageTarget> current_page(std::string_view label) const;

    // The listener's id, unique in the process; absent when the page is no longer shown.
    std::optional<std::uint32_t> listen(const PageTarget& page, EventListener listener);
    // Removes a listener of this page; other pages' listeners are out of its reach.
    void unlisten(const PageTarget& page, std::uint32_t listener_id);
    bool listens(std::string_view label, std::string_view event) const;

    // Hands the event to every listener of it in the windows it reaches (its target window,
    // or all of them) whose own target is absent or that window's label.
    void deliver_event(const Event& event);
    // Hands one payload to a page while it is still shown.
    void deliver(const PageTarget& target, std::uint32_t callback_id, std::string payload_json);

private:
    struct Page {
        std::uint64_t number = 0;
        std::map<std::uint32_t, EventListener> listeners;
    };

    mutable std::mutex mutex_;
    PageDelivery& delivery_;
    std::unordered_map<std::string, Page> pages_;
    std::uint64_t next_page_ = 1;
    std::uint32_t next_listener_ = 1;
};

// The channel delivery of one page: each message becomes deliver(channel id, {index, message}).
std::shared_ptr<ChannelSink> page_channel_sink(std::shared_ptr<PageRegistry> registry, PageTarget page);

}  // namespace tervane::desktop
