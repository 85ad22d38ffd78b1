/*
 * Keeps its listeners in subscription order behind one mutex, and delivers an event from a
 * snapshot of that list taken under the lock.
 */
#include "dispatch/event_hub.hpp"

#include <algorithm>

#include "dispatch/caught_exception.hpp"

namespace tervane::desktop {

EventHub::ListenerId EventHub::subscribe(Listener listener) {
    std::lock_guard lock(mutex_);
    const ListenerId id = next_id_++;
    listeners_.emplace_back(id, std::make_shared<const Listener>(std::move(listener)));
    return id;
}

void EventHub::unsubscribe(ListenerId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

// A listener unsubscribed after the snapshot may still get this event once; the shared pointer
// keeps its function alive until the loop is done with it.
void EventHub::emit(Event event) {
    std::vector<std::shared_ptr<const Listener>> receivers;
    {
        std::lock_guard lock(mutex_);
        receivers.reserve(listeners_.size());
        for (const auto& [id, listener] : listeners_) receivers.push_back(listener);
    }
    for (const auto& listener : receivers) {
        try {
            (*listener)(event);
        } catch (...) {
            report_caught_exception("event listener", std::current_exception());
        }
    }
}

}  // namespace tervane::desktop
