#pragma once
// The calls a host answers itself rather than the dispatcher: "plugin:event|…" (listening
// to back-end events) and "plugin:window|…" (the calling window's frame). Only application
// windows ("main", "win-*") may make them.

#include <string_view>

#include "bridge/page_registry.hpp"
#include "bridge/window_operations.hpp"
#include "dispatch/answer.hpp"
#include "dispatch/call.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kHostCallPrefix = "plugin:";
// The event with which a host asks a listening page whether its window may close.
inline constexpr std::string_view kCloseRequestedEvent = "tervane://close-requested";

bool is_host_call(std::string_view command);

// Answers one host call from `caller`, on the thread that delivers the page's calls.
Answer answer_host_call(std::string_view command, const CallArguments& arguments, const PageTarget& caller,
                        PageRegistry& pages, WindowOperations& windows);

}  // namespace tervane::desktop
