/*
 * Builds the page and command addresses from one token and port, and sorts incoming Host headers
 * by comparing them with those same strings. Since both directions share one builder, the
 * addresses handed out and the ones recognised cannot differ in form.
 */
#include "test_host/host_address.hpp"

#include <algorithm>
#include <cctype>

#include "tervane/core/uuid.hpp"

namespace tervane::desktop::test_host {
namespace {

constexpr std::string_view kPageLabelPrefix = "page-";
constexpr std::string_view kCommandLabelPrefix = "ipc-";
constexpr std::string_view kLoopbackDomain = ".localhost:";

// With token "ab" and port 8080, the prefix "page-" gives "page-ab.localhost:8080".
std::string host_of(std::string_view label_prefix, const HostAddress& address) {
    return std::string(label_prefix) + address.token + std::string(kLoopbackDomain) + std::to_string(address.port);
}

// Host names compare without regard to ASCII case.
bool same_host(std::string_view a, std::string_view b) {
    // The characters are taken as unsigned because std::tolower is undefined for negative values
    // other than EOF.
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::string HostAddress::page_host() const { return host_of(kPageLabelPrefix, *this); }
std::string HostAddress::command_host() const { return host_of(kCommandLabelPrefix, *this); }
std::string HostAddress::page_origin() const { return "http://" + page_host(); }
std::string HostAddress::command_origin() const { return "http://" + command_host(); }
std::string HostAddress::socket_origin() const { return "ws://" + command_host(); }
std::string HostAddress::socket_url() const { return socket_origin() + std::string(kSocketPath); }
std::string HostAddress::page_url() const { return page_origin() + "/"; }

// The whole header must match, port included: for port 8080, "page-ab.localhost" alone is unknown,
// while "PAGE-AB.localhost:8080" is the page.
HostRole HostAddress::role_of(std::string_view host_header) const {
    if (same_host(host_header, page_host())) return HostRole::page;
    if (same_host(host_header, command_host())) return HostRole::command;
    return HostRole::unknown;
}

// A version 4 UUID holds 122 bits from the system's cryptographic source, in lower-case hex
// and dashes: valid inside a host-name label.
std::string new_host_token() { return core::new_uuid_v4(); }

}  // namespace tervane::desktop::test_host
