#pragma once
// The node's Asio runtime: an io_context served by a few threads for every socket, a small pool
// for file work, and the slot of the running listener.

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <asio/thread_pool.hpp>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "connection.hpp"
#include "tervane/transfer/node.hpp"

namespace tervane::transfer {

inline constexpr std::size_t kNetworkThreads = 2;
inline constexpr std::size_t kFileThreads = 2;

// The sockets of one listener and the strand their tasks run on; closing them ends the tasks.
struct RunningListener {
    std::string bind_host;
    std::uint16_t discovery_port = 0;
    std::uint16_t transfer_port = 0;
    std::uint16_t bound_discovery_port = 0;
    std::uint16_t bound_transfer_port = 0;
    std::shared_ptr<Strand> strand;
    std::shared_ptr<asio::ip::udp::socket> udp;
    std::shared_ptr<asio::ip::tcp::acceptor> tcp;
};

// Connections that have not yet reached an offer, in all and from each address, so that idle
// sockets from one host cannot take the places of every real sender.
class UnansweredConnections {
public:
    // A place held for one connection, given back when it goes.
    class Place {
    public:
        Place(Place&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)), from_(std::move(other.from_)) {}
        Place& operator=(Place&&) = delete;
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        ~Place() { release(); }
        void release();

    private:
        friend class UnansweredConnections;
        Place(UnansweredConnections& owner, asio::ip::address from) : owner_(&owner), from_(std::move(from)) {}
        UnansweredConnections* owner_;
        asio::ip::address from_;
    };

    // None when every place, or every place one address may have, is taken.
    std::optional<Place> take(const asio::ip::address& from);

private:
    std::mutex mutex_;
    std::size_t total_ = 0;
    std::map<asio::ip::address, std::size_t> by_address_;
};

struct NearbyNode::Runtime {
    Runtime();
    ~Runtime();
    // Starts the threads on first use, so that a node that never listens or searches costs none,
    // and a process that may not start more threads fails here with an error instead of a throw.
    core::Result<void> ensure_started();
    void stop();
    std::optional<std::pair<std::uint16_t, std::uint16_t>> bound_ports() const;
    // Closes the listener's sockets on their strand: its tasks accept and answer nothing more.
    static void abort(std::optional<RunningListener> listener);

    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::mutex start_mutex;
    std::unique_ptr<asio::thread_pool> file_pool;
    std::vector<std::thread> threads;
    asio::thread_pool& files() { return *file_pool; }
    mutable std::mutex listener_mutex;
    std::optional<RunningListener> listener;
    UnansweredConnections unanswered;
    std::once_flag stopped;
};

// The connection task of the listener's acceptor; the place is given back once the connection
// reaches its offer, or ends.
asio::awaitable<void> handle_incoming_connection(std::shared_ptr<NearbyNode> node,
                                                 std::shared_ptr<asio::ssl::context> tls, asio::ip::tcp::socket socket,
                                                 Strand strand, UnansweredConnections::Place unanswered);

// The receive loop on an accepted connection, from after offerDecision to its end.
asio::awaitable<void> receive_transfer(std::shared_ptr<NearbyNode> node, TlsStream& stream, Strand strand,
                                       std::string job_id, std::string destination,
                                       std::shared_ptr<TransferControl> control, OfferManifest offer);

asio::awaitable<void> run_discovery_responder(std::shared_ptr<NearbyNode> node,
                                              std::shared_ptr<asio::ip::udp::socket> socket);

}  // namespace tervane::transfer
