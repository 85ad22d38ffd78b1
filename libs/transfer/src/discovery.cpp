// Device discovery: the search behind discover_nearby_devices and the responder the listener runs.

#include <asio/co_spawn.hpp>
#include <asio/ip/udp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_future.hpp>

#include <algorithm>
#include <unordered_set>

#include "runtime.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/transfer/discovery_datagram.hpp"

namespace tervane::core::json {
// The single place where these two codecs are instantiated; the record codec header included above
// supplies their code.
template struct Codec<transfer::DiscoveryRequest>;
template struct Codec<transfer::DiscoveryResponse>;
}  // namespace tervane::core::json

namespace tervane::transfer {
namespace {

using asio::ip::udp;

// Bounds for the caller's search time: 10 ms is raised to 50, and 60,000 ms is cut to 10,000.
constexpr int kMinWindowMs = 50;
constexpr int kMaxWindowMs = 10'000;

template <class T>
std::optional<T> decode_datagram(std::string_view bytes) {
    // Records also read from arrays; a datagram is an object only.
    const std::string_view text = core::trim_blanks(bytes);
    // The trimmed view serves only this check; the parser below gets the datagram as it came.
    if (text.empty() || text.front() != '{') return std::nullopt;
    core::json::ParseOptions options;
    // A key given twice makes the datagram invalid, so there is no question of which value counts.
    options.refuse_duplicate_keys = true;
    auto read = core::json::read_text<T>(bytes, options);
    if (!read) return std::nullopt;
    return std::move(read).value();
}

core::Unexpected<core::TervaneError> network_failure(std::string_view message, const std::error_code& error) {
    return core::fail(core::network_error_with_detail(message, error.message()));
}

// The address the request goes to: the limited broadcast address, or the test's target.
udp::endpoint discovery_target(const NodeTimings& timings, std::uint16_t port) {
    if (!timings.discovery_target.empty()) {
        // Splits at the last colon, so an IPv6 address keeps its own: "::1:5000" gives ::1 and
        // port 5000.
        const auto colon = timings.discovery_target.rfind(':');
        std::error_code error;
        const auto address = asio::ip::make_address(timings.discovery_target.substr(0, colon), error);
        const int target_port = std::atoi(timings.discovery_target.substr(colon + 1).c_str());
        // Text without a colon, a bad address or a port outside 1 to 65535 falls through to the
        // broadcast address. atoi gives 0 for text that is not a number, which the range check
        // turns down.
        if (!error && colon != std::string::npos && target_port > 0 && target_port <= UINT16_MAX)
            return {address, static_cast<std::uint16_t>(target_port)};
    }
    return {asio::ip::address_v4::broadcast(), port};
}

// Sends one request and gathers answers until the window closes. Failing to set up the socket or
// to send is an error; hearing from nobody is a success with an empty list.
asio::awaitable<core::Result<std::vector<DiscoveredDevice>>> search(std::shared_ptr<NearbyNode> node, int window_ms) {
    const NearbyNodeConfig config = node->config();
    auto executor = co_await asio::this_coro::executor;
    std::error_code error;
    const std::string_view host = core::trim_blanks(config.bind_host);
    // A blank host means all IPv4 interfaces. The later steps run only while error is clear, so
    // the first failure is the one reported.
    const auto address = asio::ip::make_address(host.empty() ? "0.0.0.0" : std::string(host), error);
    udp::socket socket(executor);
    if (!error) std::ignore = socket.open(address.is_v6() ? udp::v6() : udp::v4(), error);
    // Port 0 lets the system pick a free port. Responders answer to the address the request came
    // from, so the port need not be known beforehand.
    if (!error) std::ignore = socket.bind({address, 0}, error);
    if (error) co_return network_failure("Could not start nearby device discovery.", error);
    // Without this option the system refuses to send to a broadcast address.
    std::ignore = socket.set_option(asio::socket_base::broadcast(true), error);
    if (error) co_return network_failure("Could not enable LAN discovery.", error);
    // New for each search and echoed by responders, so a late answer to an earlier search is not
    // taken for one to this.
    const std::string nonce = new_session_nonce();
    const std::string request = encode_discovery(
        DiscoveryRequest{std::string(kDiscoveryMagic), "discover", kNearbyProtocolVersion, nonce});
    co_await socket.async_send_to(asio::buffer(request), discovery_target(node->timings(), config.discovery_port),
                                  asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return network_failure("Could not broadcast a Nearby Transfer discovery request.", error);

    const auto window = std::chrono::milliseconds(std::clamp(window_ms, kMinWindowMs, kMaxWindowMs));
    asio::steady_timer deadline(executor, window);
    // Cancelling the socket fails the pending receive, which is how the loop below ends on time.
    // The timer is armed once, after the request is sent, so incoming datagrams do not extend the
    // window. If the timer itself is cancelled, the socket is left alone.
    deadline.async_wait([&socket](const std::error_code& waited) {
        std::error_code ignored;
        if (!waited) std::ignore = socket.cancel(ignored);
    });
    std::vector<DiscoveredDevice> found;
    std::unordered_set<std::string> seen;
    std::array<char, kDatagramBuffer> buffer{};
    while (true) {
        udp::endpoint from;
        const std::size_t size = co_await socket.async_receive_from(asio::buffer(buffer), from,
                                                                    asio::redirect_error(asio::use_awaitable, error));
        // A timeout and a receive failure both end the search with what it found.
        if (error) break;
        const auto answer = decode_discovery_response(std::string_view(buffer.data(), size));
        // Whatever does not parse or belongs to another exchange is skipped without ending the
        // search.
        if (!answer || answer->magic != kDiscoveryMagic || answer->kind != "announce" || answer->nonce != nonce)
            continue;
        // Drops this device's own answer, since its responder may hear the broadcast too. The
        // first answer from a device id wins and repeats are ignored, for example when a device
        // answers twice.
        if (answer->device_id == config.identity.device_id || !seen.insert(answer->device_id).second) continue;
        // The address is where the datagram came from, not something the answer claims; the port
        // to connect to is taken from the answer.
        found.push_back({answer->device_id, answer->name, answer->platform, from.address().to_string(),
                         answer->transfer_port, answer->protocol});
    }
    deadline.cancel();
    // Ignores case, and devices with equal names stay in the order they answered.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return core::to_lower_full(a.name) < core::to_lower_full(b.name);
    });
    co_return found;
}

}  // namespace

std::optional<DiscoveryRequest> decode_discovery_request(std::string_view bytes) {
    return decode_datagram<DiscoveryRequest>(bytes);
}
std::optional<DiscoveryResponse> decode_discovery_response(std::string_view bytes) {
    return decode_datagram<DiscoveryResponse>(bytes);
}
std::string encode_discovery(const DiscoveryRequest& request) { return core::json::to_compact(request); }
std::string encode_discovery(const DiscoveryResponse& response) { return core::json::to_compact(response); }

// Blocks the calling thread until the search is over, so it must not be called from the thread
// that runs the io context: the search could then not go on, and the wait would not end.
core::Result<std::vector<DiscoveredDevice>> NearbyNode::discover(int window_ms) {
    TRY_VOID(runtime_->ensure_started());
    auto strand = asio::make_strand(runtime_->io);
    // The coroutine gets its own shared pointer, which keeps the node alive while the search runs.
    // An exception thrown in it comes out of done.get().
    auto done = asio::co_spawn(strand, search(shared_from_this(), window_ms), asio::use_future);
    return done.get();
}

// Answers requests one at a time until a receive fails, which is also what happens when the socket
// is closed or cancelled from outside. The shared pointers keep node and socket alive until then.
asio::awaitable<void> run_discovery_responder(std::shared_ptr<NearbyNode> node, std::shared_ptr<udp::socket> socket) {
    std::array<char, kDatagramBuffer> buffer{};
    while (socket->is_open()) {
        udp::endpoint from;
        std::error_code error;
        const std::size_t size = co_await socket->async_receive_from(asio::buffer(buffer), from,
                                                                     asio::redirect_error(asio::use_awaitable, error));
        if (error) co_return;
        const auto request = decode_discovery_request(std::string_view(buffer.data(), size));
        // Announcements are dropped here as well, so two responders can't keep answering each
        // other.
        if (!request || request->magic != kDiscoveryMagic || request->kind != "discover") continue;
        // Read again for each request, so a changed name or discoverable setting counts from the
        // next request on.
        const NearbyNodeConfig config = node->config();
        if (!config.discoverable) continue;
        // The port really bound is announced when there is one, since it can differ from the
        // configured port; the configured one is the fallback.
        const auto ports = node->runtime().bound_ports();
        const std::string answer = encode_discovery(DiscoveryResponse{
            std::string(kDiscoveryMagic), "announce", kNearbyProtocolVersion, request->nonce, config.identity.device_id,
            config.identity.name, config.identity.platform, ports ? ports->second : config.transfer_port});
        // A failed send is not acted on: the asker gets no answer, and the loop goes on to the
        // next request.
        co_await socket->async_send_to(asio::buffer(answer), from, asio::redirect_error(asio::use_awaitable, error));
    }
}

}  // namespace tervane::transfer
