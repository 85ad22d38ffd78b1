// Starting, keeping and stopping the listener, and its acceptor.

#include <asio/co_spawn.hpp>
#include <asio/post.hpp>

#include <exception>

#include "runtime.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tls_context.hpp"

namespace tervane::transfer {
namespace {

using asio::ip::tcp;
using asio::ip::udp;

constexpr std::string_view kLogTarget = "tervane_transfer::listener";
constexpr int kListenBacklog = 128;
// Wait after a failed accept, so an error that persists, such as running out of file descriptors,
// does not turn the loop into a busy spin.
constexpr std::chrono::milliseconds kAcceptPause{120};

// A task that throws is logged, not let out of the runtime's thread.
void log_task_failure(const std::exception_ptr& failure) {
    if (!failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        core::log_error(kLogTarget, "Nearby Transfer task failed", {core::log_field("error", error.what())});
    } catch (...) {
        core::log_error(kLogTarget, "Nearby Transfer task failed");
    }
}

core::Unexpected<core::TervaneError> network_failure(std::string_view message, const std::string& detail) {
    return core::fail(core::network_error_with_detail(message, detail));
}

// Runs until the acceptor is closed, which Runtime::abort does on the strand this loop runs on. An
// accepted socket goes to a task of its own, so a slow peer does not hold up the next accept.
asio::awaitable<void> accept_transfer_connections(std::shared_ptr<NearbyNode> node,
                                                  std::shared_ptr<tcp::acceptor> acceptor,
                                                  std::shared_ptr<asio::ssl::context> tls) {
    auto& runtime = node->runtime();
    while (acceptor->is_open()) {
        std::error_code error;
        // The connection's socket lives on its own strand, like every wait of its task.
        auto strand = asio::make_strand(runtime.io);
        tcp::socket socket(strand);
        co_await acceptor->async_accept(socket, asio::redirect_error(asio::use_awaitable, error));
        // Closing the acceptor completes the waiting accept with an error, so this test comes
        // before the error is taken for a passing one.
        if (!acceptor->is_open()) break;
        if (error) {
            co_await pause_for(kAcceptPause);
            continue;
        }
        // Beyond the bounds, a connection that has not reached its offer is closed at once.
        const auto from = socket.remote_endpoint(error);
        // A peer that has already gone has no remote address to read; it takes no place and its
        // socket is closed below.
        auto place = error ? std::nullopt : runtime.unanswered.take(from.address());
        if (!place) {
            std::ignore = socket.close(error);
            continue;
        }
        asio::co_spawn(strand, handle_incoming_connection(node, tls, std::move(socket), strand, std::move(*place)),
                       log_task_failure);
    }
}

}  // namespace

// Counts the connection against the total and against its address under one lock, so two callers
// cannot both take the last place. A refusal leaves both counts as they were.
std::optional<UnansweredConnections::Place> UnansweredConnections::take(const asio::ip::address& from) {
    std::scoped_lock lock(mutex_);
    auto& mine = by_address_[from];
    if (total_ >= kMaxUnansweredConnections || mine >= kMaxUnansweredPerAddress) {
        // operator[] above adds a zero entry for a new address; dropping it keeps refused
        // addresses from filling the map.
        if (mine == 0) by_address_.erase(from);
        return std::nullopt;
    }
    ++total_;
    ++mine;
    return Place(*this, from);
}

// Gives the place back once: owner_ is cleared, so a second call does nothing. The
// UnansweredConnections must outlive its places, since its mutex and counts are used here.
void UnansweredConnections::Place::release() {
    if (owner_ == nullptr) return;
    std::scoped_lock lock(owner_->mutex_);
    --owner_->total_;
    if (auto at = owner_->by_address_.find(from_); at != owner_->by_address_.end() && --at->second == 0)
        owner_->by_address_.erase(at);
    owner_ = nullptr;
}

// The work guard keeps io.run() from returning while nothing is waiting; the threads themselves
// start only in ensure_started().
NearbyNode::Runtime::Runtime() : work(asio::make_work_guard(io)) {}

// Can be called again at any time before stop(), as it adds only what is still lacking. If a
// thread cannot be created, those already running stay and the next call tries for the rest.
core::Result<void> NearbyNode::Runtime::ensure_started() {
    std::scoped_lock lock(start_mutex);
    try {
        if (!file_pool) file_pool = std::make_unique<asio::thread_pool>(kFileThreads);
        while (threads.size() < kNetworkThreads)
            threads.emplace_back([this] {
                try {
                    io.run();
                } catch (const std::exception& error) {
                    core::panic(std::string("Nearby Transfer runtime: ") + error.what());
                }
            });
    } catch (const std::system_error& error) {
        return core::fail(core::with_code(
            core::new_tervane_error(core::ErrorCode::Internal, "Nearby Transfer could not start its threads."),
            error.what()));
    }
    return {};
}

NearbyNode::Runtime::~Runtime() { stop(); }

// Both ~NearbyNode and ~Runtime call this, and call_once lets only the first do the work. The
// network threads are joined before the file pool is stopped, so no network handler is left that
// could hand the pool more work.
void NearbyNode::Runtime::stop() {
    std::call_once(stopped, [this] {
        {
            std::scoped_lock lock(listener_mutex);
            abort(std::exchange(listener, std::nullopt));
        }
        work.reset();
        io.stop();
        for (auto& thread : threads) thread.join();
        if (file_pool) {
            file_pool->stop();
            file_pool->join();
        }
    });
}

std::optional<std::pair<std::uint16_t, std::uint16_t>> NearbyNode::Runtime::bound_ports() const {
    std::scoped_lock lock(listener_mutex);
    if (!listener) return std::nullopt;
    return std::pair{listener->bound_discovery_port, listener->bound_transfer_port};
}

// Closes on the strand because the accept loop uses the acceptor there, and an asio socket must
// not be used by two threads at once. The lambda holds its own pointers, so both sockets live
// until it has run.
void NearbyNode::Runtime::abort(std::optional<RunningListener> running) {
    if (!running) return;
    asio::post(*running->strand, [udp = running->udp, tcp = running->tcp] {
        std::error_code ignored;
        std::ignore = udp->close(ignored);
        std::ignore = tcp->close(ignored);
    });
}

// Not discoverable closes the listener and only stores the config. An unchanged host and ports
// keep the running listener. Anything else takes the old listener out and binds a new one. The
// comparison uses the requested ports, not the bound ones, so asking for port 0 twice keeps the
// port the system chose.
core::Result<void> NearbyNode::start_listener(NearbyNodeConfig next) {
    auto& rt = *runtime_;
    std::optional<RunningListener> old;
    {
        std::scoped_lock lock(rt.listener_mutex);
        if (!next.discoverable) {
            old = std::exchange(rt.listener, std::nullopt);
            replace_config(std::move(next));
            Runtime::abort(std::move(old));
            return {};
        }
        if (rt.listener && rt.listener->bind_host == next.bind_host &&
            rt.listener->discovery_port == next.discovery_port && rt.listener->transfer_port == next.transfer_port) {
            replace_config(std::move(next));
            return {};
        }
        old = std::exchange(rt.listener, std::nullopt);
    }
    Runtime::abort(std::move(old));
    TRY_VOID(rt.ensure_started());
    // A blank host means every IPv4 interface.
    const std::string host_text(core::trim_blanks(next.bind_host).empty() ? std::string_view("0.0.0.0")
                                                                          : core::trim_blanks(next.bind_host));
    const std::uint16_t discovery_port = next.discovery_port;
    const std::uint16_t transfer_port = next.transfer_port;
    RunningListener running{next.bind_host, discovery_port, transfer_port, 0, 0, nullptr, nullptr, nullptr};
    // The host and ports were copied above because next is moved from here. A failure further down
    // returns with the new config stored and no listener set.
    replace_config(std::move(next));

    std::error_code error;
    const auto address = asio::ip::make_address(host_text, error);
    if (error)
        return network_failure("Nearby Transfer could not listen for nearby devices.",
                               "UDP " + host_text + ": " + error.message());
    // The discovery socket and the acceptor share this strand, so their handlers never run at the
    // same time and one posted lambda can close both.
    running.strand = std::make_shared<Strand>(asio::make_strand(rt.io));
    running.udp = std::make_shared<udp::socket>(*running.strand);
    std::ignore = running.udp->open(address.is_v6() ? udp::v6() : udp::v4(), error);
    if (!error) std::ignore = running.udp->bind({address, discovery_port}, error);
    if (error)
        return network_failure("Nearby Transfer could not listen for nearby devices.",
                               "UDP " + host_text + ": " + error.message());
    running.tcp = std::make_shared<tcp::acceptor>(*running.strand);
    std::ignore = running.tcp->open(address.is_v6() ? tcp::v6() : tcp::v4(), error);
    // Lets the port be bound again while connections of an earlier listener still linger in
    // TIME_WAIT.
    if (!error) std::ignore = running.tcp->set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) std::ignore = running.tcp->bind({address, transfer_port}, error);
    if (!error) std::ignore = running.tcp->listen(kListenBacklog, error);
    if (error)
        return network_failure("Nearby Transfer could not start the encrypted transfer listener.",
                               "TCP " + host_text + ": " + error.message());
    // With port 0 the system picks a free port, so the real number has to be read back after the
    // bind.
    running.bound_discovery_port = running.udp->local_endpoint(error).port();
    if (error)
        return core::fail(core::with_code(
            core::new_tervane_error(core::ErrorCode::Internal, "Could not read UDP port."), error.message()));
    running.bound_transfer_port = running.tcp->local_endpoint(error).port();
    if (error)
        return core::fail(core::with_code(
            core::new_tervane_error(core::ErrorCode::Internal, "Could not read TCP port."), error.message()));
    TRY(auto tls, server_tls_context(tls_));

    auto self = shared_from_this();
    asio::co_spawn(*running.strand, run_discovery_responder(self, running.udp), log_task_failure);
    asio::co_spawn(*running.strand, accept_transfer_connections(self, running.tcp, std::move(tls)), log_task_failure);
    {
        std::scoped_lock lock(rt.listener_mutex);
        // The lock was not held while binding, so another call may have stored its listener
        // meanwhile; the exchange takes that one out and it is closed below.
        old = std::exchange(rt.listener, std::move(running));
    }
    Runtime::abort(std::move(old));
    return {};
}

}  // namespace tervane::transfer
