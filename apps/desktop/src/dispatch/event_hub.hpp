#pragma once
// Events: back-end code emits named events through a sink; the hub hands each one to every
// host that listens (a window system delivers it to the windows of its target label, or to
// all windows when there is no target; the invoke tool prints it; tests record it).

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

struct Event {
    std::string name;                   // kebab-case, e.g. "operation-updated"
    std::optional<std::string> target;  // a window label; absent for every window
    std::string payload;                // compact JSON
    // Snapshots of one thing (a job) share a key: a newer one replaces any that still waits
    // to reach a page, so a slow page gets the newest state, not a backlog.
    std::optional<std::string> latest = std::nullopt;

    bool operator==(const Event&) const = default;
};

class EventSink {
public:
    virtual ~EventSink() = default;
    // Callable from any thread; never blocks on the receivers' work.
    virtual void emit(Event event) = 0;
};

template <class T>
void emit_event(EventSink& sink, std::string_view name, std::optional<std::string> target, const T& payload) {
    sink.emit({std::string(name), std::move(target), core::json::to_compact(payload)});
}

class EventHub final : public EventSink {
public:
    using Listener = std::function<void(const Event&)>;
    using ListenerId = std::uint64_t;

    // Listeners are called on the emitting thread, in the order they subscribed, outside
    // the hub's lock (a listener may subscribe or unsubscribe). A listener that throws is
    // reported and the others still get the event.
    ListenerId subscribe(Listener listener);
    void unsubscribe(ListenerId id);

    void emit(Event event) override;

private:
    std::mutex mutex_;
    ListenerId next_id_ = 1;
    std::vector<std::pair<ListenerId, std::shared_ptr<const Listener>>> listeners_;
};

}  // namespace tervane::desktop
