#pragma once
// The scripts that every page of a window runs before its own, in its top frame only.
//
// The page's script (its own world) defines `window.__TERVANE_HOST__`, with the window's label
// and an invoke that numbers each call, hands it on as a DOM event, and settles when the answer
// with that number arrives in a batch. The relay (a world of its own, which no page script can
// reach) is the only holder of the message handler: it posts each call to the host. So calls
// can come only from the page's top frame; a frame inside it has neither the relay nor, from
// another origin, any way to raise an event on the top window.

#include <string>
#include <string_view>

namespace tervane::desktop::shell {

inline constexpr std::string_view kMessageHandlerName = "tervane";
// The script world of the relay and of the message handler.
inline constexpr std::string_view kRelayWorldName = "tervane-host";

std::string host_script(std::string_view window_label);
std::string relay_script();

}  // namespace tervane::desktop::shell
