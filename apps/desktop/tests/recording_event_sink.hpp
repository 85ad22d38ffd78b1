#pragma once
// An event sink that keeps every event, for tests that read what a service emitted, with a hook
// that sees each event as it comes (outside the sink's lock).

#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "dispatch/event_hub.hpp"

namespace tervane::desktop::testing {

class RecordingSink final : public EventSink {
public:
    void emit(Event event) override {
        std::function<void(const Event&)> hook;
        {
            std::lock_guard lock(mutex_);
            events_.push_back(event);
            hook = on_event;
        }
        if (hook) hook(event);
    }
    std::vector<Event> named(std::string_view name) {
        std::lock_guard lock(mutex_);
        std::vector<Event> out;
        for (const auto& e : events_)
            if (e.name == name) out.push_back(e);
        return out;
    }
    std::function<void(const Event&)> on_event;

private:
    std::mutex mutex_;
    std::vector<Event> events_;
};

}  // namespace tervane::desktop::testing
