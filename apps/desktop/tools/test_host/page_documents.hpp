#pragma once
// What the test host serves beside the embedded assets: the page's policy with the command
// origin let in, the index page that loads the host script first, and the host script, the
// test host's side of the bridge contract inside the page (`window.__TERVANE_HOST__`).

#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "test_host/host_address.hpp"

namespace tervane::desktop::test_host {

// Served from the page's origin, so the policy's script-src 'self' covers it.
inline constexpr std::string_view kHostScriptPath = "/__tervane_test_host__.js";

// The embedded policy, connect-src extended with the command origin and its socket.
std::string page_policy(const HostAddress& address);

// The index page with the host script at the end of its head: a classic script there runs
// before the page's own scripts, which are modules and wait for the whole document.
// INTERNAL when the page has no </head>.
core::Result<std::string> index_with_host_script(std::string_view index_html);

// The script that defines `window.__TERVANE_HOST__` for the window `label`: it opens the
// command socket, learns its page number from the first message, sends each call as a POST
// for that page and hands every later socket message to `window.__TERVANE_PAGE__`.
std::string host_script(const HostAddress& address, std::string_view label);

}  // namespace tervane::desktop::test_host
