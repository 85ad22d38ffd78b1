/*
 * Connects, disconnects and browses network shares by checking the input and then calling the
 * platform on the blocking pool. A successful connection passes through `keep_connection` in the
 * same pool job, which stores the password and records the server before the page gets its answer.
 * Trouble in that second part becomes a note on the connection or a log line, while a failed
 * connection itself is returned as an error with its echoed text cut.
 */
#include "network/connection_commands.hpp"

#include "network/saved_servers.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/network_discovery.hpp"
#include "tervane/platform/network_paths.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kLogTarget = "tervane_desktop_lib::network";
// The longest address an error echoes whole: room for any real share path, not for a pasted page.
constexpr std::size_t kMaxEchoedAddressBytes = 1024;

// The address comes back in the error cut, as every echoed input does.
core::TervaneError with_echo_cut(core::TervaneError error) {
    // Only the location and the detail are cut; the message and the error code pass through
    // unchanged.
    if (error.location) error.location = core::json::echoed_text(*error.location, kMaxEchoedAddressBytes);
    if (error.detail) error.detail = core::json::echoed_text(*error.detail, kMaxEchoedAddressBytes);
    return error;
}

// Joins notes with a space and keeps what the platform already said: "A" plus "B" gives "A B". A
// missing or empty detail is replaced, so no leading space appears.
void append_detail(platform::NetworkConnection& connection, std::string_view note) {
    if (connection.detail && !connection.detail->empty())
        *connection.detail += " " + std::string(note);
    else
        connection.detail = std::string(note);
}

// After a connection: the password into the keyring when asked for, and the server recorded.
// Neither fails the connection.
void keep_connection(platform::PlatformBridge& platform, NetworkCloudStore& store, const core::Clock& clock,
                     const platform::NetworkConnectionRequest& request, platform::NetworkConnection& connection) {
    // The capability is asked last, only when there is a non-empty password the user wants kept.
    // Without keyring support the password is not saved and no note is added.
    if (request.remember && request.password && !request.password->empty() &&
        platform.capabilities().supports_keyring) {
        // The key comes from the address in the platform's answer, not from the one the user
        // typed; a lookup has to build its key from that same address.
        if (auto stored = platform.secret_store(platform::network_keyring_key(connection.uri), *request.password);
            !stored)
            append_detail(connection, "The credential could not be saved in the system keyring (" +
                                          stored.error().message +
                                          "). This connection is active for this session only.");
    }
    // This runs whether or not the password was stored. A failure goes only to the log, so the
    // page does not learn of it.
    if (auto recorded = record_recent_server(store, clock, connection.uri); !recorded)
        core::log_warn(kLogTarget, kRecentServerNotSaved,
                       {core::log_display("err", core::error_debug_text(recorded.error()))});
}

}  // namespace

CommandTask<core::Result<platform::NetworkConnection>> connect_network(CommandContext& context, const WindowRecord&,
                                                                       platform::PlatformBridge& platform,
                                                                       NetworkCloudStore& store,
                                                                       const core::Clock& clock,
                                                                       platform::NetworkConnectionRequest request) {
    // The check trims only for the test; the platform receives the address as it was typed.
    if (core::trim_blanks(request.uri).empty())
        co_return core::fail(core::ErrorCode::InvalidInput, kNetworkPathRequired);
    co_return co_await context.blocking("Network connection", [&]() -> core::Result<platform::NetworkConnection> {
        auto connected = platform.connect_network(request);
        // The error is cut before it leaves the job, and returning here means that a failed
        // attempt stores no password and records no server.
        if (!connected) return core::fail(with_echo_cut(std::move(connected).error()));
        auto connection = std::move(connected).value();
        keep_connection(platform, store, clock, request, connection);
        return connection;
    });
}

CommandTask<core::Result<void>> disconnect_network(CommandContext& context, platform::PlatformBridge& platform,
                                                   std::string id) {
    // As with the address above, the id is tested for blanks but passed on untrimmed.
    if (core::trim_blanks(id).empty()) co_return core::fail(core::ErrorCode::InvalidInput, kConnectionIdRequired);
    co_return co_await context.blocking("Disconnect network", [&] { return platform.disconnect_network(id); });
}

CommandTask<core::Result<platform::NetworkDiscoveryResult>> discover_network(CommandContext& context,
                                                                             platform::PlatformBridge& platform,
                                                                             std::optional<std::string>,
                                                                             std::optional<std::string> server) {
    // A blank server becomes a missing one, so the platform sees a single form of the request for
    // the whole neighbourhood.
    if (server && core::trim_blanks(*server).empty()) server.reset();
    // The capabilities ask the system bus, so they are read on the blocking pool too.
    auto found = co_await context.blocking("Network discovery", [&] {
        if (!platform.capabilities().supports_network_discovery) return platform::discovery_unsupported();
        return platform.discover_network(server);
    });
    // A failure is answered through `discovery_failed` and not `core::fail`, unlike in the other
    // two commands. The detail is preferred as the reason, with the message used when there is
    // none.
    if (!found) co_return platform::discovery_failed(found.error().detail.value_or(found.error().message));
    co_return std::move(*found);
}

}  // namespace tervane::desktop
