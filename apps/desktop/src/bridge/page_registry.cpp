#include "bridge/page_registry.hpp"

#include <utility>
#include <vector>

namespace tervane::desktop {

PageRegistry::PageRegistry(PageDelivery& delivery) : delivery_(delivery) {}

PageTarget PageRegistry::page_loaded(std::string_view label) {
    std::lock_guard lock(mutex_);
    Page& page = pages_[std::string(label)];
    page = Page{next_page_++, {}};
    return {std::string(label), page.number};
}

void PageRegistry::window_gone(std::string_view label) {
    std::lock_guard lock(mutex_);
    pages_.erase(std::string(label));
}

bool PageRegistry::is_current(const PageTarget& target) const {
    std::lock_guard lock(mutex_);
    const auto found = pages_.find(target.label);
    return found != pages_.end() && found->second.number == target.page;
}

std::optional<PageTarget> PageRegistry::current_page(std::string_view label) const {
    std::lock_guard lock(mutex_);
    const auto found = pages_.find(std::string(label));
    if (found == pages_.end()) return std::nullopt;
    return PageTarget{found->first, found->second.number};
}

std::optional<std::uint32_t> PageRegistry::listen(const PageTarget& page, EventListener listener) {
    std::lock_guard lock(mutex_);
    const auto found = pages_.find(page.label);
    if (found == pages_.end() || found->second.number != page.page) return std::nullopt;
    const std::uint32_t id = next_listener_++;
    found->second.listeners.emplace(id, std::move(listener));
    return id;
}

void PageRegistry::unlisten(const PageTarget& page, std::uint32_t listener_id) {
    std::lock_guard lock(mutex_);
    const auto found = pages_.find(page.label);
    if (found != pages_.end() && found->second.number == page.page) found->second.listeners.erase(listener_id);
}

bool PageRegistry::listens(std::string_view label, std::string_view event) const {
    std::lock_guard lock(mutex_);
    const auto found = pages_.find(std::string(label));
    if (found == pages_.end()) return false;
    for (const auto& [id, listener] : found->second.listeners)
        if (listener.event == event) return true;
    return false;
}

void PageRegistry::deliver_event(const Event& event) {
    struct Delivery {
        PageTarget target;
        std::uint32_t handler;
        std::uint32_t listener;
    };
    std::vector<Delivery> deliveries;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [label, page] : pages_) {
            if (event.target && *event.target != label) continue;
            for (const auto& [id, listener] : page.listeners) {
                if (listener.event != event.name) continue;
                if (listener.target && *listener.target != label) continue;
                deliveries.push_back({{label, page.number}, listener.handler, id});
            }
        }
    }
    if (deliveries.empty()) return;
    // One copy of the payload serves every page.
    const PageEvent shared{event.name, std::make_shared<const std::string>(event.payload),
                           event.latest ? std::optional<std::string_view>(*event.latest) : std::nullopt};
    // Outside the lock: a host may call back into the registry while it delivers.
    for (const auto& delivery : deliveries)
        delivery_.deliver_event(delivery.target, delivery.handler, delivery.listener, shared);
}

void PageRegistry::deliver(const PageTarget& target, std::uint32_t callback_id, std::string payload_json) {
    if (!is_current(target)) return;
    delivery_.deliver(target, callback_id, std::move(payload_json));
}

namespace {

class PageChannelSink final : public ChannelSink {
public:
    PageChannelSink(std::shared_ptr<PageRegistry> registry, PageTarget page)
        : registry_(std::move(registry)), page_(std::move(page)) {}

    void deliver(const ChannelMessage& message) override {
        registry_->deliver(page_, message.channel_id, channel_payload(message));
    }

private:
    std::shared_ptr<PageRegistry> registry_;
    PageTarget page_;
};

}  // namespace

std::shared_ptr<ChannelSink> page_channel_sink(std::shared_ptr<PageRegistry> registry, PageTarget page) {
    return std::make_shared<PageChannelSink>(std::move(registry), std::move(page));
}

}  // namespace tervane::desktop
