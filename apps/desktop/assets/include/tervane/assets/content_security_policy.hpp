#pragma once
// The content security policy sent with every page of the front end.

#include <string>
#include <string_view>

namespace tervane::assets {

// "asset:" and "ipc:" are the shell's protocols for local files and command calls, each with a
// loopback HTTP form. connect-src deliberately lacks 'self': the page reaches the back end only
// through the command protocol, never by fetching from its own origin.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self'; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' asset: http://asset.localhost data: blob:; "
    "font-src 'self' data:; "
    "media-src 'self' asset: http://asset.localhost blob:; "
    "connect-src ipc: http://ipc.localhost; "
    "frame-src 'none'; "
    "object-src 'none'; "
    "base-uri 'self'; "
    "form-action 'none'";

// The policy with `sources` appended to `directive` (a host adds the origins it serves from,
// or digests of the scripts it injects); a directive the policy lacks is added at the end.
std::string extend_policy_directive(std::string_view policy, std::string_view directive, std::string_view sources);

}  // namespace tervane::assets
