#pragma once
// Where the test host serves: one loopback port under two host names that both carry the run's
// random token, so that every request names the token in its Host header and no other local
// page can guess either origin. The page's origin and the command origin differ because the
// page's policy lets it connect to the command origin alone, never to its own.

#include <cstdint>
#include <string>
#include <string_view>

namespace tervane::desktop::test_host {

// The command origin's paths: the socket of events and channel messages, and the calls of one
// page ("/pages/<page>/invoke").
inline constexpr std::string_view kSocketPath = "/socket";
inline constexpr std::string_view kPagesPathPrefix = "/pages/";
inline constexpr std::string_view kInvokePathSuffix = "/invoke";

enum class HostRole { page, command, unknown };

struct HostAddress {
    std::string token;
    std::uint16_t port = 0;

    std::string page_host() const;     // "page-<token>.localhost:<port>"
    std::string command_host() const;  // "ipc-<token>.localhost:<port>"
    std::string page_origin() const;
    std::string command_origin() const;
    std::string socket_origin() const;  // the command origin as ws://
    std::string socket_url() const;
    std::string page_url() const;  // the index page

    // Which origin a request's Host header names; unknown for anything without the token.
    HostRole role_of(std::string_view host_header) const;
};

// A new random token: the run's secret, fit for a host-name label.
std::string new_host_token();

}  // namespace tervane::desktop::test_host
