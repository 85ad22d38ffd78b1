#pragma once
// The bridge between pages and the back end, shared by every host: a page's call becomes a
// dispatcher call from its window (or a host call answered here), back-end events reach the
// pages that listen to them, and channel messages reach the page that made the call.
//
// A host supplies how payloads reach a page (PageDelivery) and the window operations, tells
// the bridge when a window's page loads and when the window goes, and answers each call with
// the Answer its responder receives.

#include <memory>
#include <string>
#include <string_view>

#include "bridge/page_registry.hpp"
#include "bridge/window_operations.hpp"
#include "dispatch/call.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/event_hub.hpp"

namespace tervane::desktop {

class Bridge {
public:
    // Everything given must outlive the bridge and the tasks of the calls it dispatched.
    Bridge(Dispatcher& dispatcher, EventHub& events, WindowOperations& windows, PageDelivery& delivery);
    ~Bridge();

    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // One call of the page `caller`, on the host's thread. The responder gets the one
    // answer: at once for host calls and synchronous commands, later (from a worker thread)
    // for asynchronous ones.
    // `repeated_keys`: the keys the host's reader met twice inside the arguments (call.hpp).
    void call(const PageTarget& caller, std::string command, CallArguments arguments, Responder respond,
              std::vector<core::json::RepeatedKey> repeated_keys = {});

    // A close of the window was asked for (its close button, the window manager, the page's
    // close call). True when the page listens for close requests and has been sent one: the
    // window stays and the page decides. False when the window should close now.
    bool request_close(std::string_view label);

    PageRegistry& pages() { return *pages_; }

private:
    Dispatcher& dispatcher_;
    EventHub& events_;
    WindowOperations& windows_;
    std::shared_ptr<PageRegistry> pages_;
    EventHub::ListenerId subscription_;
};

}  // namespace tervane::desktop
