/*
 * Sends a page's call either to the host-call functions, which answer before call returns, or on
 * to the dispatcher, and passes hub events into the page registry. The registry is shared with the
 * event listener and the channel sinks of dispatched calls.
 */
#include "bridge/bridge.hpp"

#include <utility>

#include "bridge/host_calls.hpp"

namespace tervane::desktop {

// The listener copies pages_, so pages_ must be declared before subscription_: members are
// initialised in declaration order.
Bridge::Bridge(Dispatcher& dispatcher, EventHub& events, WindowOperations& windows, PageDelivery& delivery)
    : dispatcher_(dispatcher),
      events_(events),
      windows_(windows),
      pages_(std::make_shared<PageRegistry>(delivery)),
      subscription_(events.subscribe([pages = pages_](const Event& event) { pages->deliver_event(event); })) {}

Bridge::~Bridge() { events_.unsubscribe(subscription_); }

void Bridge::call(const PageTarget& caller, std::string command, CallArguments arguments, Responder respond,
                  std::vector<core::json::RepeatedKey> repeated_keys) {
    if (is_host_call(command)) {
        respond(answer_host_call(command, arguments, caller, *pages_, windows_));
        return;
    }
    // Each window holds exactly one web view, so every call comes from an application window.
    dispatcher_.dispatch(CommandCall{
        .name = std::move(command),
        .arguments = std::move(arguments),
        .window = WindowRecord{caller.label},
        .channels = page_channel_sink(pages_, caller),
        .respond = std::move(respond),
        .repeated_keys = std::move(repeated_keys),
    });
}

bool Bridge::request_close(std::string_view label) {
    // With no listener no page would ever decide, so the caller is told to close now.
    if (!pages_->listens(label, kCloseRequestedEvent)) return false;
    pages_->deliver_event({std::string(kCloseRequestedEvent), std::string(label), "null"});
    return true;
}

}  // namespace tervane::desktop
