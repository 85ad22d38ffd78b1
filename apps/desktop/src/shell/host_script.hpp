#pragma once
// The script that every page of a window runs before its own: it defines
// `window.__TERVANE_HOST__` with the window's label and an invoke that posts the call to the
// script message handler and settles with the reply.

#include <string>
#include <string_view>

namespace tervane::desktop::shell {

inline constexpr std::string_view kMessageHandlerName = "tervane";

std::string host_script(std::string_view window_label);

}  // namespace tervane::desktop::shell
